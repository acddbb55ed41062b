#pragma once

#include "quelvar/gui/bridge/QueuedSitemapProgress.h"
#include "quelvar/gui/dialogs/SmallDialog.h"

#include "quelvar/engine/TextHelpers.h"

#include <QVariant>

#include <vector>

class CNButtonEx;
class CNStaticEx;
class QPushButton;

// The generated-files page: the progress of a generation in one info line, and once the work
// is over (ShowInfo1, or a failure) OK, Open (the folder of sitemap.xml in the file manager)
// and Copy to (the generated files into another folder). Until then nothing closes it: Enter
// and Escape do nothing and OK is hidden. A failure, a refused upload or addresses the XML
// files could not hold are said under the info line; after a failed upload the info line says
// the files are not on the server. The generator's reports come through
// progress() on the page's thread; Reset() before each generation, so reports that arrive
// before the page is shown are kept.
class CDlgMainCResFile : public quelvar::SmallDialog, private quelvar::SitemapProgressView {
    Q_OBJECT
public:
    static constexpr std::uint32_t kOpenTextColour = 0xFF0000;

    explicit CDlgMainCResFile(QWidget* parent = nullptr);

    // A new generation writing sitemap.xml (and its companions) at that path; failedKey is
    // the language key of the info line when it fails.
    void Reset(const QString& sitemapPath, LangKey failedKey = LangKey("IDC_STC_INFO_FAILED"));
    const QString& filePath() const { return m_filePath; }

    void ShowInfo4();
    void ShowInfo3();
    void ShowInfo1();
    // Every text again from the current language file: the page is built once and outlives a
    // language switch.
    void ApplyLanguage();

    // The reports of a generator on a worker, delivered here; made for each generation.
    std::unique_ptr<quelvar::QueuedSitemapProgress> MakeProgress();

    // The generation ended without storing its results (files or rows); the crawl is kept.
    bool failed() const { return m_failed; }
    // The work is over: OK, Open and Copy to are there.
    bool finished() const { return m_finished; }

    CNStaticEx* infoLine() const { return m_info; }
    CNStaticEx* detailLine() const { return m_detail; }
    CNButtonEx* openButton() const { return m_open; }
    CNButtonEx* okButton() const { return closeButton(); }
    QPushButton* copyButton() const { return m_copy; }

    void OnOpen();
    void OnOK();
    void OnCopyTo();
    // Closing the window (the window manager's close) waits for the end like OK does.
    void reject() override;

    // The files Copy to takes, in its order; numbered parts of a split sitemap stay behind.
    static const QStringList& CopiedFiles();

private:
    void showStage(SitemapStage stage) override;
    void showUploadError(const FtpUploadFailure& failure) override;
    void showFailure(const SitemapFailure& failure) override;
    void showOmission(const SitemapOmission& omission) override;
    // The info line and the lines under it, by their language keys.
    void setInfo(LangKey key);
    void addDetail(LangKey key, const QVariant& first = {}, const QVariant& second = {});
    void showDetails();
    void showFolder(const QString& folder);

    QString m_filePath;
    LangKey m_failedKey{""};
    LangKey m_infoKey{""};
    struct Detail {
        LangKey key;
        QVariant first, second; // the format's arguments, as many as it takes
    };
    std::vector<Detail> m_details;
    bool m_failed = false;
    bool m_finished = false;
    bool m_uploadFailed = false;
    CNStaticEx* m_info;
    CNStaticEx* m_detail;
    CNButtonEx* m_open;
    QPushButton* m_copy;
};
