#include "tormise/ftp/FTPClient.h"
#include "tormise/ftp/FTPTransferSinks.h"

namespace nsFTP {

int CFTPClient::RunDataCommand(ITransferNotification&, const TransferType&, TransferKind, const QString&, bool, qint64)
{
    return kTransferFailed;
}

bool CFTPClient::List(const QString&, TFTPFileStatusShPtrVec&, bool)
{
    return false;
}

int CFTPClient::DownloadFile(const QString&, const QString&, const TransferType&, bool)
{
    return kTransferFailed;
}

int CFTPClient::UploadFile(const QString&, const QString&, const TransferType&, bool)
{
    return kTransferFailed;
}

int CFTPClient::SiteToSiteCopy(const QString&, CFTPClient&, CFTPClient&, const QString&, const TransferType&, bool)
{
    return kTransferFailed;
}

bool CFTPClient::FileExists(const QString&, bool)
{
    return false;
}

} // namespace nsFTP
