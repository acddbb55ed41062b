#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What an upload needs, copied from the run record and its project before the worker starts.
struct FtpUploadJob {
    QString folderPath; // where the generated files are
    QString fileType; // decimal bit mask: 1 sitemap.xml, 2 .xml.gz, 4 .html, 8 .txt
    QString server; // host name, taken as it stands (no scheme, no folder)
    QString user;
    QString password;
    int port = 21; // used as a 16-bit number; 0 means 21
    bool passive = true;
    bool uploadRobots = true; // the project's Rot_Upload
};

enum class [[nodiscard]] FtpUploadResult{
    Done, // every file of the order went up
    LocalFileMissing, // stopped before a file that was not generated; nothing opened remotely
    Failed, // connection, log-on, time-out or transfer failure; the error sink was told
};

// Puts the generated files into the FTP login's folder over one connection, in this order:
// sitemap.xml and its parts sitemap1.xml, sitemap2.xml, ... (as long as they exist), then
// sitemap.html, sitemap.txt, robots.txt, sitemap.xml.gz, as their bits ask, and sitemap.xsl.
// Connect, reply and stalled-data time-outs are 10 seconds each. Blocking: run it on a worker.
class FtpUploader {
public:
    using ErrorSink = std::function<void(const QString& message)>;

    explicit FtpUploader(FtpUploadJob job);

    // onError receives the failure in words: the server's own reply when it refused, else the
    // transfer library's message.
    FtpUploadResult Run(const ErrorSink& onError);

    // The local file names that went up, in order.
    const QStringList& Uploaded() const { return m_uploaded; }

    // The upload order for the files now in the folder (the part files counted as found).
    static QStringList FileOrder(const FtpUploadJob& job);

private:
    FtpUploadJob m_job;
    QStringList m_uploaded;
};
