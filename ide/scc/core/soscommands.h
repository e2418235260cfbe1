#pragma once
// The SourceOffSite client's commands: each sends one request through sosTransact, interprets the
// answer code, keeps the project cache in step with what the server reported and sets the local
// file's read-only state. Each returns the answer code, or a negative value when the exchange failed
// (the text is in sosErrorText()). `root` is the address of the provider's cache root; when it points
// to null the cache is left alone.
//
// What it promises:
//  - A failed exchange leaves the cache and the local file as they were.
//  - sosQuery merges an answer into the cache only when it carries the expected code.
//  - A check-out is answered from the cache only when the cached lock holder is the user (leading
//    blanks dropped), never for a name that merely begins with the user's.
//  - The local path is localDirectory + "/" + file; the process's current directory is never changed.
#include <QByteArray>

struct SOSMessage;
struct SOSProject;
struct SOSRequest;

// Fills a fresh message with the code and the request's header lines in their fixed order; false
// (error text set) when a value may not be sent.
bool sosBuildRequest(int code, const SOSRequest* request, SOSMessage* message);

int sosCreateProject(int socket, SOSProject** root, SOSRequest* request);
int sosAddFile(int socket, SOSProject** root, SOSRequest* request);
int sosGetFile(int socket, SOSProject** root, SOSRequest* request);
int sosCheckOutFile(int socket, SOSProject** root, SOSRequest* request);
int sosUndoCheckOut(int socket, SOSProject** root, SOSRequest* request);
int sosCheckInFile(int socket, SOSProject** root, SOSRequest* request);
int sosDelete(int socket, SOSProject** root, SOSRequest* request);
// The request's code (101, 102 or 112); print set writes the answer to standard output.
int sosQuery(int socket, SOSProject** root, SOSRequest* request, int expectedCode, short print);

// 1 when the file must be fetched, 0 when the local copy is up to date.
int sosNeedsGet(int socket, SOSRequest* request, SOSProject** root, const QByteArray& project, const QByteArray& file,
                const QByteArray& directory);

// Whether the lock holder (as the server or the cache reports it) is the user.
bool sosLockedByUser(const QByteArray& lockedBy, const QByteArray& userName);
// The local copy's time stamp as the cache keeps it; false when its status cannot be read.
bool sosLocalTimeStamp(const QByteArray& path, qint64& stamp);
