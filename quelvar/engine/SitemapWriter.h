#pragma once

#include "quelvar/engine/FtpUpload.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class CMyObject;
class RunDatabase;
struct SitemapInfoRow;

// One row of the results: the four columns of the list and the page title of its item.
struct SitemapRow {
    QString address;
    QString priority;
    QString lastModified;
    QString changeFrequency;
    QString title; // empty when the row has none
};

// Everything the writer reads, copied on the window's thread before the worker starts.
struct SitemapSnapshot {
    QString folderPath; // where the files go
    QString url; // the run's start address: scheme and host of the index entries
    QString fileType; // decimal bit mask: 1 sitemap.xml + .xsl, 2 .xml.gz, 4 .html, 8 .txt
    QString style; // "1" to "4"
    QString max; // addresses per sitemap file
    std::array<QString, 4> htmlTemplates;
    QString robotsText; // the project's robots.txt
    FtpUploadJob ftp; // the account; the upload sends this snapshot's folder and files
    QList<SitemapRow> added;
    QList<SitemapRow> deleted;

    // The record's fields (a run's robots text and upload switch come from its project);
    // the rows are the caller's to fill.
    static SitemapSnapshot FromRecord(const CMyObject& run);
};

// The steps of a generation, in the order they are reported.
enum class SitemapStage {
    FilesWritten, // the sitemap files are in the folder
    DatabaseUpdated, // the rows are recorded and the crawl tables dropped
    Finished, // the upload, if any, is over
};

// A step that went wrong; it is reported in place of that step, and the generation ends
// there: nothing after it runs and Finished is not reported.
struct SitemapFailure {
    SitemapStage stage = SitemapStage::FilesWritten; // FilesWritten or DatabaseUpdated
    QStringList files; // FilesWritten: the files that could not be written
    QString text; // DatabaseUpdated: the database's words; the crawl tables are kept
};

// What the XML files could not hold; sitemap.html and sitemap.txt keep every address.
struct SitemapOmission {
    bool nothingToWrite = false; // no address for a url set: the kept list is empty, or none fits
    QStringList addresses; // kept addresses no valid url set can hold (over 2,048 characters, ...)
};

// What the writer reports, in order, on the thread it runs on: what the XML files left out
// (only when something was), each stage it reaches, or the failure of that stage, and the
// upload's errors before Finished.
struct SitemapProgress {
    std::function<void(SitemapStage)> stage;
    std::function<void(const FtpUploadFailure&)> uploadError; // the file, the words, what was replaced
    std::function<void(const SitemapFailure&)> failed;
    std::function<void(const SitemapOmission&)> omitted;
};

// Writes sitemap.xml, sitemap.xsl, sitemap.xml.gz, sitemap.html and sitemap.txt as the
// FileType bits ask, and robots.txt always. Every address is written as a URI, the same in
// every file. sitemap.xml is a url set, or an index of part files sitemap1.xml, ... when the
// addresses need more than one: a part holds at most Max addresses (the protocol's 50,000 when
// Max is not a number up to that) and 50 MB. Addresses a url set cannot hold are left out of
// the XML files; with none left there is no url set (and none from an earlier generation). Every
// file is written whole or not at all. Returns the names of the files that could not be
// written; `omitted`, when given, receives what the XML files left out.
[[nodiscard]] QStringList WriteSitemapFiles(const SitemapSnapshot& snapshot, SitemapOmission* omitted = nullptr);

// The whole generation after a crawl: the files, the rows into SitemapInfo with the crawl
// tables dropped, then the upload when the account has a server, user and password.
// Files that cannot be written end it before the database is touched; rows that cannot be
// stored end it with the crawl tables kept. GUI-free and blocking: run it on a worker.
void RunSitemapWriter(const SitemapSnapshot& snapshot, RunDatabase& database,
                      const SitemapProgress& progress);

// The rows as SitemapInfo stores them: address, title, priority, last change, frequency.
QList<SitemapInfoRow> ToSitemapInfoRows(const QList<SitemapRow>& rows);

// Is an upload due: the account has a server, a user and a password.
bool HasFtpAccount(const FtpUploadJob& ftp);
