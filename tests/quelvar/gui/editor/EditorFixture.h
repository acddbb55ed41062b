#pragma once

#include "tests/quelvar/gui/ProductFolderFixture.h"

#include "quelvar/gui/editor/DlgMainCPro.h"

#include "quelvar/engine/TagFile.h"

#include <QFile>

#include <memory>

// A Product folder with one group; projects are added per test and read back as at
// start-up. The editor is built on demand, at the size it has in the main window.
class EditorFixture : public ProductFolderFixture {
protected:
    void SetUp() override
    {
        ProductFolderFixture::SetUp();
        m_group = addGroup("1", "Sites");
    }
    void TearDown() override
    {
        // The tabs let go of the records before the lists are freed.
        m_editor.reset();
        ProductFolderFixture::TearDown();
    }

    // A project whose Product.dat holds all 28 tags.
    CMyObject* project(const Settings& settings = {}, const QString& name = QStringLiteral("example.com"))
    {
        const QString id = QString::number(++m_projects);
        addProject(m_group, id, name, settings);
        load();
        return find(g_ProjectList, name);
    }

    CDlgMainCPro& editor()
    {
        if (!m_editor) {
            m_editor = std::make_unique<CDlgMainCPro>();
            m_editor->resize(701, 504);
        }
        return *m_editor;
    }

    // The value of a tag as Product.dat holds it now.
    static QString stored(const CMyObject* project, const QString& tag)
    {
        CNFileDat file;
        return file.Open(project->DatPath, CNFileDat::OpenExisting) ? file.GetValue(tag) : QStringLiteral("(no file)");
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // What a tag file holding the text is, byte for byte.
    static QByteArray tagFileBytes(const QString& text)
    {
        QByteArray bytes("\xFF\xFE", 2);
        for (const QChar c : text) {
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
        return bytes;
    }

    QString m_group;
    std::unique_ptr<CDlgMainCPro> m_editor;

private:
    int m_projects = 0;
};
