#pragma once
// The one exception of the formats, file readers and tools: a message and nothing else.
#include <string>

class HException {
public:
    explicit HException(const std::string& message) : message(message) {}
    HException(const HException&) = default;
    HException& operator=(const HException&) = default;
    virtual ~HException() = default;

    std::string message;
};
