#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What an upload needs, copied from the run record and its project before the worker starts.
struct FtpUploadJob {
    QString folderPath; // where the generated files are
    QString fileType; // decimal bit mask: 1 sitemap.xml, 2 .xml.gz, 4 .html, 8 .txt
    QString server; // the FTP address as typed: host, or ftp://host[:port][/folder]
    QString user;
    QString password;
    int port = 21; // used as a 16-bit number; 0 means 21; a port in the address wins
    bool passive = true;
    bool uploadRobots = true; // the project's Rot_Upload
};

enum class [[nodiscard]] FtpUploadResult{
    Done, // every file of the order is in place on the server
    Failed, // address refused, or connection, log-on, time-out, transfer or rename failure; the
            // error sink was told
};

// Why an upload failed, and what it had changed on the server by then.
struct FtpUploadFailure {
    QString file; // the file that did not go up or could not be put in place; empty when the
                  // connection or the log-on failed
    QString text; // the server's own reply when it refused, else the transfer library's words
    QStringList replaced; // the files already put in place of the server's earlier ones
};

// Puts the generated files into the address's folder (the FTP login's when it names none) over
// one connection so that the server holds the earlier set or the new one, never an index naming
// a missing or cut part: each file goes up under its temporary name first, and only when all
// are there are they renamed into place, in the order of FileOrder (the parts before the index,
// robots.txt last). A server that will not rename over an existing file has that file deleted
// just before its rename.
// Connect, reply and stalled-data time-outs are 10 seconds each. Blocking: run it on a worker.
class FtpUploader {
public:
    using ErrorSink = std::function<void(const FtpUploadFailure& failure)>;

    explicit FtpUploader(FtpUploadJob job);

    FtpUploadResult Run(const ErrorSink& onError);

    // The files put in place on the server, in order.
    const QStringList& Uploaded() const { return m_uploaded; }

    // The files of the folder that go up, in the order they are put in place: the part files
    // sitemap1.xml, sitemap2.xml, ... (as long as they exist, and only beside a sitemap.xml),
    // sitemap.xsl, sitemap.html, sitemap.txt, sitemap.xml, sitemap.xml.gz, robots.txt, as
    // their bits and the robots switch ask. A file the generation did not make (no style, no
    // address for a url set) is not in it: the server keeps its own.
    static QStringList FileOrder(const FtpUploadJob& job);

    // The name a file has on the server until it is complete.
    static QString TemporaryName(const QString& name);

private:
    FtpUploadJob m_job;
    QStringList m_uploaded;
};
