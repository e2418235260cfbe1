#pragma once
// The loader's hold on one target and one load file. Each step checks what it needs first and fails
// with a fixed text (HException): "No target selected", "Target is not connected", "No load file
// selected"; the target's own failures pass through unchanged. The target's messages and progress
// reach a console progress bar, as quiet, verbose and the kind of output allow. Scripts reach the
// Loader as the global object "Loader".
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/qt/path.h"
#include "loader/loader_limits.h"
#include "loader/scriptobjects.h"

class LoadFileInterface;
class TargetInterface;
class TextProgressBar;

// Whether the target's program has come to rest: it jumps to itself ("JMP $") with interrupts
// disabled, so that nothing can ever move it on. A conditional jump to itself is no rest (its
// flags may send it on), nor is any jump while an interrupt can come.
bool programAtRest(TargetInterface& target);

class Loader : public ESQObject {
    Q_OBJECT
    Q_PROPERTY(QString target READ targetText WRITE setTargetText)
    Q_PROPERTY(QString loadFile READ loadFileText WRITE setLoadFileText)
    Q_PROPERTY(uint loadAddress READ loadAddress WRITE setLoadAddress)
public:
    explicit Loader(QObject* parent = nullptr);
    ~Loader() override;

    // A class name of the target factory, else one of its short names. An unknown name fails with
    // the list of targets and leaves the current target as it was; otherwise the current target is
    // disconnected and replaced.
    bool setTarget(const QString& name);
    // Fails as setTarget does for a name that is neither a class name nor a short name.
    static void checkTargetName(const QString& name);
    TargetInterface* currentTarget() const;
    bool hasTarget() const { return target_ != nullptr; }
    // Reads the file (of the type set, else the type its name gives); a raw binary image needs a
    // load address.
    bool setLoadFile(const QString& path);
    LoadFileInterface* currentLoadFile() const;
    void setLoadAddress(uint address);
    uint loadAddress() const { return loadAddress_; }
    bool loadAddressGiven() const { return loadAddressGiven_; }
    // A type key of the load-file factory; empty detects the type by the file's name again.
    void setFileType(const std::string& key) { fileType = key; }
    bool connectTarget();
    void disconnectTarget();
    void download();
    bool verify();
    // Resets, runs the reset script and lets the target run (in the simulator: until the program
    // rests, as startProgram).
    bool resetTarget();
    // Starts the program at the address and lets it run free. A target that runs in this thread
    // until the program stops (the simulator) is stopped once the program has come to rest: it
    // jumps to itself with interrupts disabled, so nothing can ever move it on. A program that never
    // rests (a main loop) is stopped after the run limit, so that the loader always comes back. A
    // simulator error (a write outside memory, say) stops the run and fails with the error's text.
    void startProgram(uint32_t address);
    void setRunLimit(int milliseconds) { runLimit = milliseconds; }
    // Where the current load file's program starts: the entry point it reports; for one that reports
    // none, where the processor itself starts after a reset (the reset vector's address in the
    // target's memory, now that the file is in it).
    uint32_t entryAddress() const;
    void setArguments(const QStringList& list) { arguments = list; }

    // Output: quiet prints nothing; messages only when verbose; progress bars when the output is a
    // terminal, or when verbose.
    void setQuiet(bool on) { quiet = on; }
    void setVerbose(bool on) { verbose = on; }
    void setOutputIsTerminal(bool on) { terminal = on; }
    bool isQuiet() const { return quiet; }
    bool isVerbose() const { return verbose; }
    TextProgressBar* progressBar() const { return progressBar_.get(); }

    ESObject* registerScriptObject(ESContext* context) override;
    // Makes "TargetInterface" in the context name the current target, now and after every change
    // of target.
    void registerTargetScriptObject(ESContext* context);

    // The target list as the loader prints it when a name is unknown.
    static QString targetListing();

public Q_SLOTS:
    void message(const QString& text);
    void progress(int done, int total, const char* task, const char* units);

protected:
    bool callMethod(ESContext* c, int row, int n, ESValue* args) override;

private:
    QString targetText() const { return QString(); }
    void setTargetText(const QString& name) { setTarget(name); }
    QString loadFileText() const { return loadFilePath.canonicalPath(); }
    void setLoadFileText(const QString& path) { setLoadFile(path); }
    TargetInterface* connectedTarget() const;
    // Runs the step with the watch that ends a run in this thread once the program rests; a
    // simulator error stops the run and fails with its text and address.
    void whileRunning(TargetInterface* target, const std::function<void()>& run);

    std::unique_ptr<TargetInterface> target_;
    // Targets replaced while scripts could still call them: kept, disconnected, until the loader goes.
    std::vector<std::unique_ptr<TargetInterface>> retired;
    std::unique_ptr<LoadFileInterface> loadFile;
    FilePath loadFilePath;
    uint32_t loadAddress_ = 0;
    bool loadAddressGiven_ = false;
    std::unique_ptr<TextProgressBar> progressBar_;
    QStringList arguments;
    std::string fileType;
    ESContext* targetContext = nullptr;
    bool quiet = false;
    bool verbose = false;
    bool terminal = false;
    int runLimit = loader_limits::kSimulatedRunMilliseconds;
};
