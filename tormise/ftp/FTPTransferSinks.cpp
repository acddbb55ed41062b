#include "tormise/ftp/FTPTransferSinks.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>

namespace nsFTP {

bool COutputStream::TakeReceivedBytes(const char* buffer, qint64 count)
{
    m_bytes.append(buffer, static_cast<qsizetype>(count));
    return true;
}

bool COutputStream::FillSendBuffer(char*, qint64, qint64& count)
{
    count = 0;
    return true;
}

bool COutputStream::GetNextLine(QByteArray& line)
{
    const qsizetype end = m_bytes.indexOf(m_endOfLine, m_position);
    // Servers on Unix may end their lines with a bare line feed.
    const qsizetype lineFeed = m_bytes.indexOf('\n', m_position);
    if (end < 0 && lineFeed < 0)
        return false;
    const bool bare = end < 0 || (lineFeed >= 0 && lineFeed < end);
    const qsizetype stop = bare ? lineFeed : end;
    line = m_bytes.mid(m_position, stop - m_position);
    m_position = stop + (bare ? 1 : m_endOfLine.size());
    return true;
}

// A caller that needs to know whether the bytes were kept closes the file itself first.
CFile::~CFile()
{
    (void)Close();
}

bool CFile::Open(const QString& path, const char* mode)
{
    (void)Close(); // see the destructor
    m_file = std::fopen(QFile::encodeName(path).constData(), mode);
    return m_file != nullptr;
}

bool CFile::Close()
{
    if (!m_file)
        return true;
    const bool ok = std::fclose(m_file) == 0;
    m_file = nullptr;
    return ok;
}

bool CFile::SeekToEnd()
{
    return m_file && ::fseeko(m_file, 0, SEEK_END) == 0;
}

bool CFile::Seek(qint64 offset)
{
    return m_file && ::fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

qint64 CFile::Position() const
{
    return m_file ? static_cast<qint64>(::ftello(m_file)) : -1;
}

qint64 CFile::Length() const
{
    if (!m_file)
        return -1;
    const off_t here = ::ftello(m_file);
    if (here < 0 || ::fseeko(m_file, 0, SEEK_END) != 0)
        return -1;
    const off_t end = ::ftello(m_file);
    ::fseeko(m_file, here, SEEK_SET);
    return static_cast<qint64>(end);
}

bool CFile::TakeReceivedBytes(const char* buffer, qint64 count)
{
    return m_file && std::fwrite(buffer, 1, static_cast<std::size_t>(count), m_file) == static_cast<std::size_t>(count);
}

bool CFile::FillSendBuffer(char* buffer, qint64 size, qint64& count)
{
    count = 0;
    if (!m_file)
        return false;
    count = static_cast<qint64>(std::fread(buffer, 1, static_cast<std::size_t>(size), m_file));
    return std::ferror(m_file) == 0;
}

bool CFile::Finish()
{
    // stdio may still hold the last bytes; a full disk shows only here.
    return m_file && std::fflush(m_file) == 0;
}

DownloadTarget::DownloadTarget(const QString& localPath, bool resume)
    : m_localPath(localPath), m_resume(resume), m_writePath(localPath)
{
}

DownloadTarget::~DownloadTarget()
{
    DiscardTemporary();
}

bool DownloadTarget::Open(CFile& file)
{
    const QFileInfo local(m_localPath);
    m_existed = local.exists() || local.isSymLink();
    if (!m_resume && local.isFile()) {
        // Beside the file a link leads to, which is the one replaced.
        const QString replaced = local.canonicalFilePath();
        QTemporaryFile temporary(replaced + QStringLiteral(".XXXXXX"));
        temporary.setAutoRemove(false);
        // A folder that takes no new file still lets the file be written in place, as before.
        if (temporary.open()) {
            m_writePath = temporary.fileName();
            m_replacedPath = replaced;
            temporary.close();
            (void)QFile::setPermissions(m_writePath, local.permissions()); // a default mode is no failure
        }
    }
    return file.Open(m_writePath, m_resume ? "ab" : "wb") && file.SeekToEnd();
}

bool DownloadTarget::Finish(bool done)
{
    if (!m_replacedPath.isEmpty()) {
        if (done && std::rename(QFile::encodeName(m_writePath).constData(), QFile::encodeName(m_replacedPath).constData()) == 0) {
            m_replacedPath.clear();
            return true;
        }
        const int error = errno;
        DiscardTemporary();
        errno = error;
        return !done;
    }
    if (!done && !m_existed && QFileInfo(m_localPath).size() == 0)
        (void)QFile::remove(m_localPath); // a leftover empty file misleads, but is no failure
    return true;
}

void DownloadTarget::DiscardTemporary()
{
    if (m_replacedPath.isEmpty())
        return;
    (void)QFile::remove(m_writePath); // what cannot be removed stays as a stray temporary file
    m_replacedPath.clear();
}

} // namespace nsFTP
