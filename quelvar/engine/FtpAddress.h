#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Where a project's files go, read from the FTP address the person typed: a host name, with
// or without "ftp://" before it, an optional port (":2121") and an optional folder
// ("/www/site"), which is taken from the folder the server places the login in.
struct FtpAddress {
    QString host;
    int port = 0; // 0 when the address names none
    QStringList folder; // the folder's names from the login folder down; empty: the login folder

    // The address of a file of that folder, on `fallbackPort` when the address names no port.
    QUrl fileUrl(const QString& name, int fallbackPort) const;
};

// Reads an FTP address; false for anything that is not one of the forms above: another
// scheme, a user name or password in the address, a port that is not a number from 1 to
// 65535, a query or fragment, a folder name "." or "..", control characters, no host.
[[nodiscard]] bool ParseFtpAddress(const QString& text, FtpAddress* address);
