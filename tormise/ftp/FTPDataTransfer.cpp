#include "tormise/ftp/FTPClient.h"
#include "tormise/ftp/FTPListParse.h"
#include "tormise/ftp/FTPTransferSinks.h"

#include "platform/CodePage.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <poll.h>
#include <sys/socket.h>

namespace nsFTP {

using nsSocket::CBlockingSocketException;
using nsSocket::IBlockingSocket;

namespace {

// Bigger chunks than the control buffer: a system call per 4 KiB would cost a large part of
// the throughput on a fast link.
constexpr std::size_t kDataChunkBytes = 64 * 1024;
// How often a data loop waiting for its socket looks at the abort flag.
constexpr int kAbortPollMilliseconds = 100;
// A listing line shown in the log is cut here: lines run together could fill the log.
constexpr qsizetype kShownLineChars = 300;

QString transferCommand(TransferKind kind, const QString& path)
{
    const auto withPath = [&path](const char* verb) {
        return path.isEmpty() ? QString::fromLatin1(verb) : QString::fromLatin1(verb) + u' ' + path;
    };
    switch (kind) {
    case TransferKind::List:
        return withPath("LIST");
    case TransferKind::NameList:
        return withPath("NLST");
    case TransferKind::Retrieve:
        return QStringLiteral("RETR ") + path;
    case TransferKind::Store:
        return QStringLiteral("STOR ") + path;
    case TransferKind::StoreUnique:
        return QStringLiteral("STOU ") + path;
    case TransferKind::Append:
        return QStringLiteral("APPE ") + path;
    case TransferKind::MachineList:
        return withPath("MLSD");
    }
    return {};
}

bool sendsData(TransferKind kind)
{
    return kind == TransferKind::Store || kind == TransferKind::StoreUnique || kind == TransferKind::Append;
}

bool mayRestart(TransferKind kind)
{
    return kind == TransferKind::Retrieve || kind == TransferKind::Store || kind == TransferKind::Append;
}

PendingText lastSystemError()
{
    const int code = errno;
    const QString text = nsSocket::GetSystemErrorText(code);
    return text.isEmpty() ? PendingText(TextKey("FTP_LOCAL_FILE_ERROR"), {QString::number(code)}) : PendingText::fixed(text);
}

} // namespace

bool CFTPClient::SetRepresentation(const TransferType& representation)
{
    if (m_currentRepresentation && *m_currentRepresentation == representation)
        return true;
    return RepresentationType(representation) == CommandResult::Ok;
}

qint64 CFTPClient::RemoteFileSize(const QString& path)
{
    qint64 size = -1;
    if (!SetRepresentation(TransferType::Binary()) || FileSize(path, size) != CommandResult::Ok)
        return -1;
    m_sizeAnswers = SizeAnswers::Yes;
    return size;
}

CFTPClient::TransferScope::TransferScope(CFTPClient& client)
    : m_client(client)
{
    bool idle = false;
    m_held = m_client.m_transferRunning.compare_exchange_strong(idle, true);
    // An abort asked for after the last transfer ended is not meant for this one.
    if (m_held)
        m_client.m_abortRequested = false;
}

CFTPClient::TransferScope::~TransferScope()
{
    if (m_held) {
        m_client.m_abortRequested = false;
        m_client.m_transferRunning = false;
    }
}

TransferResult CFTPClient::RunDataCommand(ITransferNotification& sink, const TransferType& representation,
                                          TransferKind kind, const QString& path, bool passive, qint64 restartOffset)
{
    const TransferScope scope(*this);
    if (!scope)
        return TransferResult::Failed;
    return RunDataCommandInScope(sink, representation, kind, path, passive, restartOffset);
}

TransferResult CFTPClient::RunDataCommandInScope(ITransferNotification& sink, const TransferType& representation,
                                                 TransferKind kind, const QString& path, bool passive,
                                                 qint64 restartOffset, qint64 expectedBytes)
{
    const QString command = transferCommand(kind, path);
    if (!IsConnected() || command.isEmpty() || !SetRepresentation(representation))
        return TransferResult::Failed;
    if (m_abortRequested)
        return TransferResult::Aborted;
    m_dataTimedOut = false;
    // When the data side waited out the whole time-out and the server has not answered the
    // transfer either, it is taken for hung: its answer would only come after a second time-out,
    // if ever, and that long the connection would be held. It is given up at once. A server
    // whose answer is there (no data connection came, say) stays in step.
    const auto giveUpHungServer = [this] {
        if (!m_dataTimedOut || ReplyArrivesWithin(0))
            return false;
        DisconnectControl();
        return true;
    };

    const std::unique_ptr<IBlockingSocket> data = m_controlSocket->CreateInstance();
    bool finalReplyPending = false;
    const bool opened = passive ? OpenPassiveConnection(*data, kind, command, restartOffset, finalReplyPending)
                                : OpenActiveConnection(*data, kind, command, restartOffset, finalReplyPending);
    if (m_abortRequested) {
        if (finalReplyPending)
            AbandonAbortedTransfer(*data);
        return TransferResult::Aborted;
    }
    if (!opened) {
        // The server accepted the command but no data connection came: its answer to the
        // command is still to come, and must not be taken for the next command's. The transfer
        // has failed whatever that answer says.
        if (finalReplyPending && !giveUpHungServer()) {
            FtpReply reply;
            (void)ReadReply(reply);
        }
        return TransferResult::Failed;
    }

    std::vector<char> buffer(kDataChunkBytes);
    TransferResult result = sendsData(kind) ? SendData(*data, sink, buffer)
                                            : ReceiveData(*data, sink, buffer, expectedBytes);
    if (result == TransferResult::Aborted)
        return TransferResult::Aborted;
    if (giveUpHungServer())
        return TransferResult::Failed;
    if (result == TransferResult::Done && !sink.Finish()) {
        ReportError(lastSystemError(), __LINE__);
        result = TransferResult::Failed;
    }
    try {
        data->Close();
    } catch (const CBlockingSocketException& e) {
        ReportError(e.GetErrorText(), __LINE__);
        data->Cleanup();
        result = TransferResult::Failed;
    }
    FtpReply reply;
    const bool replied = ReadReply(reply);
    return result == TransferResult::Done && replied && reply.Class() == '2' ? TransferResult::Done : TransferResult::Failed;
}

bool CFTPClient::SendTransferCommand(TransferKind kind, const QString& command, qint64 restartOffset,
                                     bool& finalReplyPending)
{
    if (m_abortRequested)
        return false;
    if (m_resumeAllowed && mayRestart(kind) && restartOffset != 0
        && Restart(restartOffset) != CommandResult::Ok)
        return false;
    FtpReply reply;
    if (!SendAndReadReply(command, reply) || reply.Class() != '1')
        return false;
    finalReplyPending = true;
    return true;
}

bool CFTPClient::OpenPassiveConnection(IBlockingSocket& data, TransferKind kind, const QString& command,
                                       qint64 restartOffset, bool& finalReplyPending)
{
    quint32 address = 0;
    quint16 port = 0;
    if (Passive(address, port) != CommandResult::Ok)
        return false;
    try {
        // The data connection goes to the host we are talking to, whatever address the reply
        // names: a hostile server could otherwise aim us at any host (and a server behind NAT
        // often names an address we cannot reach).
        sockaddr_in server{};
        m_controlSocket->GetPeerName(&server);
        server.sin_port = htons(port);
        data.Create(SOCK_STREAM);
        data.Connect(server, m_timeoutSeconds);
    } catch (const CBlockingSocketException& e) {
        ReportError(e.GetErrorText(), __LINE__);
        data.Cleanup();
        return false;
    }
    return SendTransferCommand(kind, command, restartOffset, finalReplyPending);
}

bool CFTPClient::OpenActiveConnection(IBlockingSocket& data, TransferKind kind, const QString& command,
                                      qint64 restartOffset, bool& finalReplyPending)
{
    const std::unique_ptr<IBlockingSocket> listener = m_controlSocket->CreateInstance();
    sockaddr_in local{};
    try {
        // Listen only where the server reaches us, the address PORT announces.
        m_controlSocket->GetSockName(&local);
        sockaddr_in any = local;
        any.sin_port = 0;
        listener->Create(SOCK_STREAM);
        listener->Bind(any);
        listener->GetSockName(&any);
        listener->Listen();
        local.sin_port = any.sin_port;
    } catch (const CBlockingSocketException& e) {
        ReportError(e.GetErrorText(), __LINE__);
        listener->Cleanup();
        return false;
    }
    if (DataPort(nsSocket::AddressToText(local), ntohs(local.sin_port)) != CommandResult::Ok)
        return false;
    if (!SendTransferCommand(kind, command, restartOffset, finalReplyPending))
        return false;
    try {
        return WaitForDataSocket(*listener, POLLIN, "Accept timeout")
               && listener->Accept(data, nullptr, m_timeoutSeconds);
    } catch (const CBlockingSocketException& e) {
        NoteDataFailure(e);
        data.Cleanup();
        return false;
    }
}

bool CFTPClient::WaitForDataSocket(const IBlockingSocket& data, short events, const char* timeoutOperation)
{
    const auto deadline = Clock::now() + std::chrono::seconds(m_timeoutSeconds);
    for (;;) {
        if (m_abortRequested)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            throw CBlockingSocketException(QString::fromLatin1(timeoutOperation), 0);
        pollfd entry{data.Handle(), events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<qint64>(left, kAbortPollMilliseconds)));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            throw CBlockingSocketException(QStringLiteral("Socket Error"), errno);
    }
}

void CFTPClient::NoteDataFailure(const CBlockingSocketException& e)
{
    ReportError(e.GetErrorText(), __LINE__);
    if (e.IsTimeout())
        m_dataTimedOut = true;
}

void CFTPClient::AbandonAbortedTransfer(IBlockingSocket& data)
{
    // Dropping the data connection ends the transfer on the server; this thread then makes the
    // ABOR exchange, so nobody else reads the control connection meanwhile. The transfer is
    // aborted whatever the server answers; a connection that failed meanwhile is closed.
    data.Cleanup();
    FtpReply reply;
    (void)SendAndReadReply(QStringLiteral("ABOR"), reply);
}

TransferResult CFTPClient::ReceiveData(IBlockingSocket& data, ITransferNotification& sink, std::vector<char>& buffer,
                                       qint64 expectedBytes)
{
    Notify([](CNotification& o) { o.NotifyReceiveStart(); });
    qint64 total = 0;
    TransferResult result = TransferResult::Done;
    try {
        for (;;) {
            if (!WaitForDataSocket(data, POLLIN, "Receive timeout")) {
                result = TransferResult::Aborted;
                break;
            }
            const std::size_t count = data.Receive(buffer.data(), buffer.size(), m_timeoutSeconds);
            if (count == 0) {
                // An upload the server breaks off fails with a socket error; a download just ends.
                if (expectedBytes >= 0 && total < expectedBytes) {
                    ReportError(PendingText(TextKey("FTP_DATA_CLOSED_EARLY"), {QString::number(total), QString::number(expectedBytes)}),
                                __LINE__);
                    result = TransferResult::Failed;
                }
                break;
            }
            if (m_abortRequested) {
                result = TransferResult::Aborted;
                break;
            }
            const qint64 length = static_cast<qint64>(count);
            Notify([&](CNotification& o) { o.NotifyDataIn(buffer.data(), length); });
            if (!sink.TakeReceivedBytes(buffer.data(), length)) {
                ReportError(lastSystemError(), __LINE__);
                result = TransferResult::Failed;
                break;
            }
            total += length;
        }
    } catch (const CBlockingSocketException& e) {
        NoteDataFailure(e);
        data.Cleanup();
        result = TransferResult::Failed;
    }
    Notify([total](CNotification& o) { o.NotifyReceiveEnd(total); });
    if (result == TransferResult::Aborted)
        AbandonAbortedTransfer(data);
    return result;
}

TransferResult CFTPClient::SendData(IBlockingSocket& data, ITransferNotification& sink, std::vector<char>& buffer)
{
    TransferResult result = TransferResult::Done;
    try {
        for (;;) {
            if (m_abortRequested) {
                result = TransferResult::Aborted;
                break;
            }
            qint64 count = 0;
            if (!sink.FillSendBuffer(buffer.data(), static_cast<qint64>(buffer.size()), count)) {
                ReportError(lastSystemError(), __LINE__);
                result = TransferResult::Failed;
                break;
            }
            if (count <= 0)
                break;
            if (!WaitForDataSocket(data, POLLOUT, "Send timeout")) {
                result = TransferResult::Aborted;
                break;
            }
            data.Write(buffer.data(), static_cast<std::size_t>(count), m_timeoutSeconds);
            Notify([&](CNotification& o) { o.NotifyDataOut(buffer.data(), count); });
        }
    } catch (const CBlockingSocketException& e) {
        NoteDataFailure(e);
        data.Cleanup();
        result = TransferResult::Failed;
    }
    if (result == TransferResult::Aborted)
        AbandonAbortedTransfer(data);
    return result;
}

bool CFTPClient::List(const QString& path, TFTPFileStatusShPtrVec& entries, bool passive)
{
    int unreadable = 0;
    return ListEntries(path, entries, passive, unreadable);
}

bool CFTPClient::ListEntries(const QString& path, TFTPFileStatusShPtrVec& entries, bool passive, int& unreadable)
{
    COutputStream stream(m_endOfLine);
    if (RunDataCommand(stream, TransferType::AsciiNonPrint(), TransferKind::List, path, passive) != TransferResult::Done)
        return false;
    entries.clear();
    unreadable = 0;
    ListingTimeBase timeBase;
    CFTPFileStatus status;
    QHash<QString, QByteArray> nameBytes;
    // Each line is read on its own: a folder may hold names in UTF-8 beside names in a code page.
    const auto take = [&](const QByteArray& bytes) {
        const QString text = platform::decodeAnsi(bytes);
        switch (ReadListingLine(text, status, timeBase)) {
        case ListingLine::Entry:
            status.path = path;
            // A line that is not UTF-8 is read a byte to a character, so the name's bytes stand
            // where its text stands (any other place of the same text holds the same bytes).
            if (!platform::isValidUtf8(bytes) && text.size() == bytes.size()) {
                if (const qsizetype at = text.indexOf(status.name); at >= 0)
                    nameBytes.insert(status.name, bytes.mid(at, status.name.size()));
            }
            entries.emplace_back(new CFTPFileStatus(status));
            break;
        case ListingLine::Unreadable:
            // An entry the parser cannot read must not vanish without a word.
            ++unreadable;
            ReportError(PendingText(TextKey("FTP_LISTING_LINE_UNREAD"),
                                    {text.size() > kShownLineChars ? text.left(kShownLineChars) + QStringLiteral("...") : text}),
                        __LINE__);
            break;
        case ListingLine::NoEntry:
            break;
        }
    };
    QByteArray line;
    while (stream.GetNextLine(line))
        take(line);
    // A listing whose last line lacks the line end still lists that entry.
    if (const QByteArray rest = stream.Rest(); !rest.isEmpty())
        take(rest);
    m_listedNames.keep(path, std::move(nameBytes));
    return true;
}

TransferResult CFTPClient::DownloadFile(const QString& remotePath, const QString& localPath,
                                        const TransferType& representation, bool passive)
{
    const TransferScope scope(*this);
    if (!scope)
        return TransferResult::Failed;
    DownloadTarget target(localPath, m_resumeAllowed);
    CFile file;
    if (!target.Open(file)) {
        ReportError(lastSystemError(), __LINE__);
        return TransferResult::Failed;
    }
    const qint64 localLength = std::max<qint64>(file.Position(), 0);
    const qint64 remoteSize = RemoteFileSize(remotePath);
    const qint64 shownSize = std::max<qint64>(remoteSize, 0);
    // In binary type the file must end up as long as the server said.
    const bool sizeBinding = representation.type() == TransferType::Type::Image && remoteSize >= 0;
    const qint64 expectedBytes = sizeBinding ? std::max<qint64>(remoteSize - localLength, 0) : -1;
    Notify([&](CNotification& o) { o.NotifyDownloadStart(remotePath, localPath, shownSize); });
    TransferResult result = RunDataCommandInScope(file, representation, TransferKind::Retrieve, remotePath, passive,
                                                  localLength, expectedBytes);
    Notify([&](CNotification& o) { o.NotifyDownloadEnd(remotePath, localPath, shownSize); });
    if (!file.Close() && result == TransferResult::Done) {
        ReportError(lastSystemError(), __LINE__);
        result = TransferResult::Failed;
    }
    // More than the server announced is no copy of its file either.
    if (result == TransferResult::Done && sizeBinding) {
        const qint64 received = QFileInfo(target.WritePath()).size();
        if (received != remoteSize) {
            ReportError(PendingText(TextKey("FTP_DOWNLOAD_SIZE_DIFFERS"), {QString::number(received), QString::number(remoteSize)}),
                        __LINE__);
            result = TransferResult::Failed;
        }
    }
    if (!target.Finish(result == TransferResult::Done)) {
        ReportError(lastSystemError(), __LINE__);
        result = TransferResult::Failed;
    }
    return result;
}

TransferResult CFTPClient::UploadFile(const QString& localPath, const QString& remotePath,
                                      const TransferType& representation, bool passive)
{
    const TransferScope scope(*this);
    if (!scope)
        return TransferResult::Failed;
    CFile file;
    if (!file.Open(localPath, "rb")) {
        ReportError(lastSystemError(), __LINE__);
        return TransferResult::Failed;
    }
    const qint64 localSize = file.Length();
    qint64 remoteSize = m_resumeAllowed ? std::max<qint64>(RemoteFileSize(remotePath), 0) : 0;
    // A remote file longer than ours is no part of it: send the whole file.
    if (remoteSize > localSize)
        remoteSize = 0;
    if (localSize < 0 || !file.Seek(remoteSize)) {
        ReportError(lastSystemError(), __LINE__);
        return TransferResult::Failed;
    }
    const TransferKind kind = remoteSize > 0 ? TransferKind::Append : TransferKind::Store;
    Notify([&](CNotification& o) { o.NotifyUploadStart(localPath, remotePath, localSize); });
    const TransferResult result = RunDataCommandInScope(file, representation, kind, remotePath, passive, 0);
    Notify([&](CNotification& o) { o.NotifyUploadEnd(localPath, remotePath, localSize); });
    return result;
}

TransferResult CFTPClient::SiteToSiteCopy(const QString& targetPath, CFTPClient& sourceClient, CFTPClient& targetClient,
                                          const QString& sourcePath, const TransferType& representation, bool passive)
{
    if (&sourceClient == &targetClient || !sourceClient.IsConnected() || !targetClient.IsConnected()
        || targetClient.m_transferRunning)
        return TransferResult::Failed;
    const TransferScope scope(sourceClient);
    if (!scope)
        return TransferResult::Failed;
    // Asked as the exchange has always gone, before the type is set (a listing on the target
    // switches it to ASCII); the answer changes nothing.
    (void)targetClient.FileExists(targetPath, passive);
    // Both ends in the same type, or a binary file arrives changed.
    if (!sourceClient.SetRepresentation(representation) || !targetClient.SetRepresentation(representation))
        return TransferResult::Failed;
    // A source the server refuses to size is missing or unreadable: once the target waits on
    // its data connection, a failed RETR would leave it hanging there.
    qint64 size = 0;
    QString time;
    if (sourceClient.FileSize(sourcePath, size) == CommandResult::Refused)
        return TransferResult::Failed;
    // Asked as the exchange has always gone; the copy does not keep the time.
    (void)sourceClient.FileModificationTime(sourcePath, time);

    quint32 address = 0;
    quint16 port = 0;
    if (sourceClient.Passive(address, port) != CommandResult::Ok
        || targetClient.DataPort(nsSocket::AddressToText(nsSocket::MakeAddress(address, port)), port)
               != CommandResult::Ok)
        return TransferResult::Failed;

    const auto accepted = [](const FtpReply& reply) { return reply.Class() == '1' || reply.Class() == '2'; };
    FtpReply targetReply;
    if (!targetClient.SendAndReadReply(QStringLiteral("STOR ") + targetPath, targetReply) || !accepted(targetReply))
        return TransferResult::Failed;
    FtpReply sourceReply;
    if (!sourceClient.SendAndReadReply(QStringLiteral("RETR ") + sourcePath, sourceReply)
        || !accepted(sourceReply)) {
        // The target waits on its data connection for bytes that will not come; the copy has
        // failed whatever the target answers.
        if (targetReply.Class() == '1')
            (void)targetClient.SendAndReadReply(QStringLiteral("ABOR"), targetReply);
        return TransferResult::Failed;
    }

    bool sourceDone = sourceReply.Class() == '2';
    if (!sourceDone)
        sourceDone = sourceClient.ReadReply(sourceReply) && sourceReply.Class() == '2';
    bool targetDone = targetReply.Class() == '2';
    if (!targetDone)
        targetDone = targetClient.ReadReply(targetReply) && targetReply.Class() == '2';
    return sourceDone && targetDone ? TransferResult::Done : TransferResult::Failed;
}

FilePresence CFTPClient::FileExists(const QString& path, bool passive)
{
    if (HasFeature(QStringLiteral("MLST"))) {
        FtpReply reply;
        (void)SendAndReadReply(QStringLiteral("MLST ") + path, reply);
        if (reply.Class() == '2')
            return FilePresence::Present;
        // 550 is "no such file"; another refusal (a name the server cannot take) tells nothing.
        if (reply.Code() == u"550")
            return FilePresence::Missing;
    }
    if (RemoteFileSize(path) >= 0)
        return FilePresence::Present;
    if (!IsConnected())
        return FilePresence::Uncertain;
    // SIZE fails for a folder, and for a file on a server that gives no sizes.
    return FindInFolderListing(path, passive);
}

FilePresence CFTPClient::FindInFolderListing(const QString& path, bool passive)
{
    const auto [folder, name] = splitRemotePath(path);
    if (folder == u"/" && name.isEmpty())
        return FilePresence::Present; // the root
    if (name.isEmpty() || name == u"." || name == u"..")
        return FilePresence::Uncertain;
    if (const std::optional<FilePresence> kept = m_keptListing.lookup(folder, name); kept && ServerSizesFiles(folder))
        return *kept;

    QString start;
    if (!folder.isEmpty()) {
        if (WorkingFolder(start) != CommandResult::Ok)
            return FilePresence::Uncertain;
        switch (ChangeWorkingDirectory(folder)) {
        case CommandResult::Ok:
            break;
        case CommandResult::Refused:
            // Nothing is in a folder that is not there; one the server will not enter may hold it.
            return FindInFolderListing(folder, passive) == FilePresence::Missing ? FilePresence::Missing
                                                                                 : FilePresence::Uncertain;
        case CommandResult::Failed:
            return FilePresence::Uncertain;
        }
    }
    TFTPFileStatusShPtrVec entries;
    int unreadable = 0;
    const bool listed = ListEntries(QString(), entries, passive, unreadable);
    // Back where the caller was; the answer stands either way.
    if (!folder.isEmpty())
        (void)ChangeWorkingDirectory(start);
    if (!listed)
        return FilePresence::Uncertain;
    m_keptListing.keep(folder, entries, unreadable);
    for (const auto& entry : entries) {
        if (entry->name == name)
            return FilePresence::Present;
    }
    // A line the parser could not read may be the entry; servers leave dot files out of listings.
    return unreadable == 0 && !name.startsWith(u'.') ? FilePresence::Missing : FilePresence::Uncertain;
}

bool CFTPClient::ServerSizesFiles(const QString& folder)
{
    // A refused SIZE says "no file" only where SIZE sizes files; a SIZE that sized one says so.
    if (m_sizeAnswers == SizeAnswers::Unknown) {
        const QString file = m_keptListing.knownFile();
        if (file.isEmpty())
            return false;
        const QString probe = folder.endsWith(u'/') ? folder + file : folder + u'/' + file;
        if (RemoteFileSize(probe) < 0)
            m_sizeAnswers = SizeAnswers::No;
    }
    return m_sizeAnswers == SizeAnswers::Yes;
}

} // namespace nsFTP
