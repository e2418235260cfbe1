#pragma once
// The IDE's answers to the questions of checked file writes, asked with message boxes.
#include "core/qt/fileutil.h"

class FileWriteDialogs : public FileWriteQuestions {
public:
    bool confirmOverwrite(const QString& fileName) override;
    bool confirmCreateDirectory(const QString& directory) override;
    void reportCannotCreateDirectory(const QString& directory) override;
};
