#pragma once
// Where the help of one installation keeps its files. The installation is read-only: its "html"
// directory holds the contents file and the pages; the cache, the pages prepared where the html
// directory may not be written, and the converted outlines of imported PDF manuals live in the
// user's cache and data directories, in a folder named after the installation's path, so that two
// installations never share them.
#include <QString>

struct HelpLocations {
    QString installationDirectory;
    QString htmlDirectory;       // <installation>/html
    QString contentsFile;        // <html>/contents.xml
    QString cacheDirectory;      // <user cache>/kelvane/help/<installation>
    QString cacheFile;           // <cache>/contents.bin: the contents file's base name and ".bin"
    QString preparedDirectory;   // <cache>/pages: prepared pages that could not be written in place
    QString outlineDirectory;    // <user data>/kelvane/help/<installation>: converted PDF outlines

    static HelpLocations forInstallation(const QString& installationDirectory);
    // The same layout below given cache and data roots (tests, console programs).
    static HelpLocations under(const QString& installationDirectory, const QString& cacheRoot, const QString& dataRoot);
    // The folder name that stands for an installation's path.
    static QString installationKey(const QString& installationDirectory);

    // Where the prepared form of a page goes when the page itself may not be rewritten.
    QString preparedCopyOf(const QString& page) const;
    // Whether a page may be rewritten where it is (the file and its directory writable).
    static bool mayRewrite(const QString& page);
    // The file the help view reads for a page: its prepared copy when there is one at least as new
    // as the page, else the page.
    QString pageToShow(const QString& page) const;
    // The converted outline a "Files List" entry names: in the outline directory, else (for outlines
    // the installation brings) in the html directory.
    QString outlineFile(const QString& entry) const;
    // The converted file of a PDF: "<outline directory>/<base name>.xml".
    QString convertedFileFor(const QString& pdfPath) const;
};

// A PDF's base name: its file name without directory and without everything from the first dot on.
QString helpPdfBaseName(const QString& pdfPath);
