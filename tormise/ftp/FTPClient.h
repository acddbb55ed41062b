#pragma once

#include "tormise/ftp/BlockingSocket.h"
#include "tormise/ftp/FTPFileStatus.h"
#include "tormise/ftp/FTPTransferType.h"
#include "tormise/ftp/KeptFolderListing.h"
#include "tormise/ftp/LanguageManager.h"
#include "tormise/ftp/ListedNameBytes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace nsFTP {

class CFtpLogonParams {
public:
    CFtpLogonParams() = default;
    CFtpLogonParams(const QString& hostName, int portNumber, const QString& userName, const QString& userPassword,
                    const QString& userAccount)
        : host(hostName), port(portNumber), user(userName), password(userPassword), account(userAccount)
    {
    }

    QString host;
    int port = 21;
    QString user = QStringLiteral("anonymous");
    QString password;
    QString account;
};

// One reply: its lines joined with "\r\n"; the code is the first three characters.
class FtpReply {
public:
    FtpReply() = default;
    explicit FtpReply(const QString& text)
        : m_text(text) {}

    const QString& Text() const { return m_text; }
    QString Code() const { return m_text.left(3); }
    // At least three characters, '1'-'5' then '0'-'5'.
    bool IsValid() const;
    // The reply's class digit ('1' to '5'), or 0 for an invalid reply.
    char Class() const { return IsValid() ? static_cast<char>(m_text.at(0).unicode()) : 0; }

private:
    QString m_text;
};

// Parses "227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)". False unless six numbers of 0 to 255
// are closed by ')'.
[[nodiscard]] bool ParsePassiveReply(QStringView text, quint32* hostOrderAddress, quint16* port);

class ITransferNotification;

// The command a data connection carries.
enum class TransferKind {
    List = 0, // LIST
    NameList = 1, // NLST
    Retrieve = 2, // RETR
    Store = 3, // STOR
    StoreUnique = 4, // STOU
    Append = 5, // APPE
    MachineList = 6, // MLSD
};

// What a simple command came to: its reply's success class (2xx; 3xx for REST), a refusal
// (4xx or 5xx), or no usable reply (none, or one of another class).
enum class [[nodiscard]] CommandResult{Ok = 0, Refused = 1, Failed = -1};

// What a data transfer came to.
enum class [[nodiscard]] TransferResult{Failed = 0, Done = 1, Aborted = 2};

// The client side of one FTP control connection. No exception leaves it: socket failures are
// reported through NotifyError and turn into the operation's failure value.
class CFTPClient {
public:
    // Observer of everything the client sends, receives and transfers. Attachment is two-way,
    // so either side can go first without leaving the other a dangling pointer.
    class CNotification {
    public:
        CNotification() = default;
        CNotification(const CNotification&) = delete;
        CNotification& operator=(const CNotification&) = delete;
        virtual ~CNotification();

        virtual void NotifyError(const QString& /*message*/, const char* /*sourceFile*/, int /*line*/) {}
        virtual void NotifyReceiveStart() {}
        virtual void NotifyReceiveEnd(qint64 /*totalBytes*/) {}
        virtual void NotifyDataIn(const char* /*buffer*/, qint64 /*count*/) {}
        virtual void NotifyDataOut(const char* /*buffer*/, qint64 /*count*/) {}
        virtual void NotifyDownloadStart(const QString& /*remotePath*/, const QString& /*localPath*/, qint64 /*remoteSize*/) {}
        virtual void NotifyUploadStart(const QString& /*localPath*/, const QString& /*remotePath*/, qint64 /*localSize*/) {}
        virtual void NotifyDownloadEnd(const QString& /*remotePath*/, const QString& /*localPath*/, qint64 /*remoteSize*/) {}
        virtual void NotifyUploadEnd(const QString& /*localPath*/, const QString& /*remotePath*/, qint64 /*localSize*/) {}
        virtual void NotifyCommand(const QString& /*command*/) {}
        virtual void NotifyReply(const QString& /*reply*/) {}
        virtual void NotifyFileExists(const QString& /*path*/) {}

    private:
        friend class CFTPClient;
        std::set<CFTPClient*> m_clients;
    };
    using TObserverSet = std::set<CNotification*>;

    explicit CFTPClient(std::unique_ptr<nsSocket::IBlockingSocket> controlSocket = std::make_unique<nsSocket::CBlockingSocket>());
    virtual ~CFTPClient();
    CFTPClient(const CFTPClient&) = delete;
    CFTPClient& operator=(const CFTPClient&) = delete;

    // The language of the errors of our own the client reports (their keys until one is given).
    void SetLanguage(const CLanguageManager* language) { m_language = language; }

    // True when the observer was not attached before.
    bool AttachObserver(CNotification* observer);
    bool DetachObserver(CNotification* observer);

    void SetTimeout(int seconds) { m_timeoutSeconds = seconds; }
    int Timeout() const { return m_timeoutSeconds; }
    void SetDelay(int milliseconds) { m_delayMilliseconds = milliseconds; }
    void SetResumeMode(bool allowed) { m_resumeAllowed = allowed; }
    bool IsResumeModeEnabled() const { return m_resumeAllowed; }
    bool IsConnected() const { return m_controlSocket->IsOpen(); }
    bool IsTransferringData() const { return m_transferRunning; }
    const CFtpLogonParams& LastLogonParams() const { return m_logonParams; }
    const QStringList& FeatureList() const { return m_features; }
    const std::optional<TransferType>& CurrentRepresentation() const { return m_currentRepresentation; }

    [[nodiscard]] bool ConnectControl(const QString& host, int port);
    void DisconnectControl();
    // Refuses a command holding CR, LF or NUL: it would smuggle a second command.
    [[nodiscard]] bool WriteCommandLine(const QString& command);
    [[nodiscard]] bool ReadReply(FtpReply& reply);
    [[nodiscard]] bool SendAndReadReply(const QString& command, FtpReply& reply);

    [[nodiscard]] bool LogOn(const CFtpLogonParams& logonParams);
    CommandResult Logout();

    CommandResult ChangeToParentDirectory();
    CommandResult ChangeWorkingDirectory(const QString& path);
    CommandResult PrintWorkingDirectory(QString& text);
    // The folder between the first and the last '"' of the PWD reply ("" inside is one '"').
    CommandResult WorkingFolder(QString& path);
    CommandResult MakeDirectory(const QString& path);
    CommandResult Delete(const QString& path);
    CommandResult RemoveDirectory(const QString& path);
    CommandResult Noop();
    // While a transfer runs, asks its data loop to stop; the loop makes the ABOR exchange.
    int Abort();
    CommandResult Passive(quint32& hostOrderAddress, quint16& port);
    CommandResult DataPort(const QString& addressText, quint16 port);
    CommandResult RepresentationType(const TransferType& representation);
    // Ok for a 3xx reply.
    CommandResult Restart(qint64 offset);
    CommandResult FileSize(const QString& path, qint64& size);
    CommandResult FileModificationTime(const QString& path, QString& text);
    // -1 when the server gives no size. Asked in binary type, which servers require.
    [[nodiscard]] qint64 RemoteFileSize(const QString& path);
    [[nodiscard]] bool Features();
    bool HasFeature(const QString& word) const;
    CommandResult Rename(const QString& from, const QString& to);

    // The result of a reply, as the simple commands return it; successClass is the class that
    // means success.
    static CommandResult SimpleResult(const FtpReply& reply, char successClass = '2');

    // Only one transfer runs at a time; Abort from another thread makes the running one stop.
    TransferResult RunDataCommand(ITransferNotification& sink, const TransferType& representation,
                                  TransferKind kind, const QString& path, bool passive, qint64 restartOffset = 0);
    // The parsed entries of a LIST of the path; the vector is untouched when listing fails.
    // Each line the parser cannot read is reported with its text.
    [[nodiscard]] bool List(const QString& path, TFTPFileStatusShPtrVec& entries, bool passive);
    // With resume allowed, a partial local file is continued from its end (REST). Without, an
    // existing local file is replaced only once the download is done. A failed download leaves
    // no empty file it made.
    TransferResult DownloadFile(const QString& remotePath, const QString& localPath,
                                const TransferType& representation, bool passive);
    // With resume allowed, a file the server has in part is completed with APPE.
    TransferResult UploadFile(const QString& localPath, const QString& remotePath,
                              const TransferType& representation, bool passive);
    // The source server sends the file straight to the target server: Done or Failed.
    static TransferResult SiteToSiteCopy(const QString& targetPath, CFTPClient& sourceClient,
                                         CFTPClient& targetClient, const QString& sourcePath,
                                         const TransferType& representation, bool passive);
    // Asked in the ways that name exactly one path: MLST where offered, SIZE in binary type,
    // else the listing of its folder searched for the name. Never a LIST of the path itself:
    // servers take '*', '?', '[' and '{' in it for a pattern. Uncertain where no exact answer
    // comes (a folder the server will not enter, a name its listings may hide).
    FilePresence FileExists(const QString& path, bool passive);
    // While on (a batch of transfers), the listing taken for a presence check is kept for the
    // next checks in that folder and follows what this connection changes there. It answers
    // only where MLST and SIZE gave no exact answer and only once SIZE has sized a file on this
    // connection, so a file another connection stores meanwhile is still seen. Off forgets it.
    void KeepFolderListings(bool keep) { m_keptListing.setEnabled(keep); }

protected:
    using Clock = std::chrono::steady_clock;

    [[nodiscard]] bool ReadReplyUntil(FtpReply& reply, Clock::time_point deadline);
    [[nodiscard]] bool ReadReplyLine(QString& line, Clock::time_point deadline);
    CommandResult SimpleCommand(const QString& command, char successClass = '2');
    // True when a reply line is queued or bytes arrive on the control connection in time.
    bool ReplyArrivesWithin(int milliseconds);
    void ReportError(const QString& message, int line);
    // An error text of our own, in the owner's language.
    void ReportError(const PendingText& text, int line);

    // Holds the running mark for one transfer, from its first command on, so that an abort is
    // seen wherever it lands; false when another transfer holds the mark.
    class TransferScope {
    public:
        explicit TransferScope(CFTPClient& client);
        ~TransferScope();
        TransferScope(const TransferScope&) = delete;
        TransferScope& operator=(const TransferScope&) = delete;
        explicit operator bool() const { return m_held; }

    private:
        CFTPClient& m_client;
        bool m_held = false;
    };

    // Data side: opening the connection, moving the bytes, giving up on a transfer.
    // expectedBytes: what a download must receive (-1 when not known); fewer is a failure.
    TransferResult RunDataCommandInScope(ITransferNotification& sink, const TransferType& representation,
                                         TransferKind kind, const QString& path, bool passive, qint64 restartOffset,
                                         qint64 expectedBytes = -1);
    [[nodiscard]] bool OpenPassiveConnection(nsSocket::IBlockingSocket& data, TransferKind kind, const QString& command,
                                             qint64 restartOffset, bool& finalReplyPending);
    [[nodiscard]] bool OpenActiveConnection(nsSocket::IBlockingSocket& data, TransferKind kind, const QString& command,
                                            qint64 restartOffset, bool& finalReplyPending);
    [[nodiscard]] bool SendTransferCommand(TransferKind kind, const QString& command, qint64 restartOffset,
                                           bool& finalReplyPending);
    TransferResult ReceiveData(nsSocket::IBlockingSocket& data, ITransferNotification& sink, std::vector<char>& buffer,
                               qint64 expectedBytes);
    TransferResult SendData(nsSocket::IBlockingSocket& data, ITransferNotification& sink, std::vector<char>& buffer);
    // False when an abort was asked for; throws the time-out when the socket stays idle.
    [[nodiscard]] bool WaitForDataSocket(const nsSocket::IBlockingSocket& data, short events,
                                         const char* timeoutOperation);
    void AbandonAbortedTransfer(nsSocket::IBlockingSocket& data);
    // Reports a failure of the data connection; a time-out marks the server as hung, so that
    // nothing more is waited for.
    void NoteDataFailure(const nsSocket::CBlockingSocketException& e);
    [[nodiscard]] bool SetRepresentation(const TransferType& representation);
    // As List; `unreadable` counts the lines the parser could not read.
    [[nodiscard]] bool ListEntries(const QString& path, TFTPFileStatusShPtrVec& entries, bool passive, int& unreadable);
    // The path's name searched in a listing of its folder, taken from inside that folder so that
    // no server reads a pattern into the names. The working folder is restored.
    FilePresence FindInFolderListing(const QString& path, bool passive);
    // Whether SIZE sizes files here, asked of a file of the kept listing when not known yet.
    bool ServerSizesFiles(const QString& folder);
    // Over a copy of the set, so that an observer may detach itself while it is told.
    template <class Call>
    void Notify(Call call)
    {
        for (CNotification* observer : TObserverSet(m_observers)) {
            if (m_observers.count(observer))
                call(*observer);
        }
    }

    int m_timeoutSeconds = 3600;
    int m_delayMilliseconds = 0;
    const QString m_endOfLine = QStringLiteral("\r\n");
    std::vector<char> m_buffer = std::vector<char>(4096, 0);
    QByteArray m_pendingReplyBytes; // received on the control connection, not yet consumed
    std::optional<TransferType> m_currentRepresentation;
    std::unique_ptr<nsSocket::IBlockingSocket> m_controlSocket;
    std::atomic<bool> m_transferRunning{false};
    std::atomic<bool> m_abortRequested{false};
    bool m_dataTimedOut = false; // the running transfer's data side waited out the time-out
    bool m_resumeAllowed = true;
    TObserverSet m_observers;
    CFtpLogonParams m_logonParams;
    QStringList m_features;
    KeptFolderListing m_keptListing;
    ListedNameBytes m_listedNames;
    QString m_serverAddress; // host and port the names were listed on
    const CLanguageManager* m_language = nullptr;
    enum class SizeAnswers { Unknown,
                             Yes,
                             No };
    SizeAnswers m_sizeAnswers = SizeAnswers::Unknown;
};

} // namespace nsFTP
