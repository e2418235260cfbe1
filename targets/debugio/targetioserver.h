#pragma once
// The host side of a target program's debug I/O: the program puts a request code into its control
// word and the request's argument (or the address of an argument block) into its communication
// word and stops; the debugger then hands the request here. The server carries it out on the host
// (terminal, host files, host clock, 64-bit division), reading the arguments from target memory,
// and writes the result into the communication word.
//
// A program is a stranger to the host: it opens files only inside the directories the user
// allowed (a name that leaves them through "..", an absolute path or a symbolic link is refused
// with a message on the terminal), every transfer is clamped to the target memory that can hold
// it, and every string and formatted field is bounded. Target memory failures are the memory's
// HException and pass to the caller.
#include <array>
#include <cstdint>
#include <cstdio>

#include <QObject>
#include <QString>
#include <QStringList>

#include "targets/debugio/targetioterminal.h"

class TargetMemoryInterface;

class TargetIOServer : public QObject {
    Q_OBJECT
public:
    // The request codes a program puts into its control word.
    enum Request : int {
        DivideByZero = 1,
        StackOverflow = 2,
        StackUnderflow = 3,
        Assertion = 4,
        ErrorText = 5,
        FileOpen = 6,
        FileFlush = 7,
        FileClose = 8,
        FilePrintf = 9,
        Printf = 10,
        FilePrintfFloat = 11,
        PrintfFloat = 12,
        FileScanf = 13,
        Scanf = 14,
        FileScanf2 = 15,
        Scanf2 = 16,
        FileGetc = 17,
        FileGets = 18,
        FilePutc = 19,
        FilePuts = 20,
        GetChar = 21,
        Gets = 22,
        PutChar = 23,
        Puts = 24,
        ReadInt = 25,
        ReadUnsigned = 26,
        ReadLong = 27,
        ReadUnsignedLong = 28,
        ReadFloat = 29,
        ReadDouble = 30,
        ReadLongLong = 31,
        ReadUnsignedLongLong = 32,
        FileRead = 33,
        FileWrite = 34,
        FileSeek = 35,
        FileTell = 36,
        FileRewind = 37,
        FileSize = 38,
        FileClearError = 39,
        FileEof = 40,
        FileError = 41,
        DebugBreak = 42,
        InputAvailable = 43,
        GetKey = 44,
        Nothing = 45,
        Exit = 46,
        Time = 47,
        Divide64 = 48,
        FilePrintfCode = 49,
        PrintfCode = 50,
        FilePrintfCodeFloat = 51,
        PrintfCodeFloat = 52,
        FileScanfCode = 53,
        ScanfCode = 54,
        FileScanfCode2 = 55,
        ScanfCode2 = 56,
    };

    // The terminal is not owned and must outlive the server.
    TargetIOServer(QObject* parent, TargetIOTerminal* terminal);
    ~TargetIOServer() override;

    // Serves one request: arguments and results through data, the strings that a request keeps in
    // code memory through code. Codes outside 1 to 56 do nothing.
    void serveRequest(TargetMemoryInterface* data, TargetMemoryInterface* code, int requestCode,
                      unsigned commWordAddress);
    // Closes every host file the program opened.
    void closeAllFiles();
    int openFileCount() const;

    // The directories in which the program may open files (relative names are taken from the first;
    // an absolute name must lie inside one of them). Empty: the program opens no file.
    void setAllowedDirectories(const QStringList& directories);
    QStringList allowedDirectories() const { return allowed; }

    TargetIOTerminal* terminal() const { return terminal_; }

Q_SIGNALS:
    void errorOccurred(const char* text);
    void debugBreakOccurred();
    void inputRequested();
    void outputUpdated();
    void exitOccurred(int status);

private:
    struct Call;
    friend struct Call;

    // The host file of a handle, or null.
    FILE* fileOf(int64_t handle) const;
    void showOutput(const QString& text);
    int64_t openFile(Call& call, const QByteArray& name, const QByteArray& mode);
    // The host path of a program's file name inside the allowed directories, or empty with the
    // reason why not.
    QByteArray confinedPath(const QByteArray& name, QString* reason) const;
    // Reads a handle argument: a terminal handle (firstTerminal to lastTerminal) leaves file null;
    // any other gives its host file, or answers -1 and false when it has none.
    bool fileArgument(Call& call, int64_t firstTerminal, int64_t lastTerminal, FILE** file);
    // The requests by group: the program's error reports; opening, positioning and closing host
    // files; formatted output and input; characters and lines; a value read from the terminal;
    // block transfers; and the rest (break, input test, exit, clock, 64-bit division).
    void serveError(Call& call, Request request);
    void serveFileControl(Call& call, Request request);
    void serveFormatted(Call& call, Request request);
    void serveCharacters(Call& call, Request request);
    void serveReadValue(Call& call, Request request);
    void serveTransfer(Call& call, Request request);
    void serveControl(Call& call, Request request);
    void formattedOutput(Call& call, bool toFile, bool codeFormat, bool floats);
    void formattedInput(Call& call, bool fromFile, bool codeFormat);
    // Terminal input requests: the completed line, or a null string after -2 was answered.
    QString terminalLine(Call& call);
    int64_t terminalChar(bool needLine);

    TargetIOTerminal* terminal_;
    std::array<FILE*, 200> files{};
    QStringList allowed;
};
