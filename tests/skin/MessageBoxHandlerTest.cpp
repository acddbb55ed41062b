#include "skin/MessageBoxHandler.h"

#include "platform/MessageBox.h"
#include "tests/support/Wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Presses the button a person would on every box as it shows, and notes its text.
class Person : public QObject {
public:
    explicit Person(QMessageBox::StandardButton press)
        : m_press(press)
    {
        qApp->installEventFilter(this);
    }
    ~Person() override { qApp->removeEventFilter(this); }

    QStringList shown;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(receiver);
        if (box && event->type() == QEvent::Show) {
            shown << box->text();
            QMetaObject::invokeMethod(
                box, [box, press = m_press] { box->button(press)->click(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QMessageBox::StandardButton m_press;
};

platform::MessageAnswer askFromAWorker()
{
    std::atomic<bool> done{false};
    platform::MessageAnswer answer = platform::MessageAnswer::Ok;
    std::thread worker([&] {
        answer = platform::showMessage({QStringLiteral("Tormise"), QStringLiteral("Replace the file?"),
                                        platform::MessageButtons::YesNoCancel, platform::MessageIcon::Question});
        done = true;
    });
    EXPECT_EVENTUALLY(done.load());
    worker.join();
    return answer;
}

// A worker's question is a real box on the window's thread, and the worker gets what the
// person pressed; never an answer made up for them.
TEST(MessageBoxHandler, AWorkersQuestionWaitsForThePersonsAnswer)
{
    skin::installMessageBoxHandler();
    const struct {
        QMessageBox::StandardButton press;
        platform::MessageAnswer answer;
    } cases[] = {
        {QMessageBox::Yes, platform::MessageAnswer::Yes},
        {QMessageBox::No, platform::MessageAnswer::No},
        {QMessageBox::Cancel, platform::MessageAnswer::Cancel},
    };
    for (const auto& c : cases) {
        Person person(c.press);
        EXPECT_EQ(askFromAWorker(), c.answer);
        EXPECT_EQ(person.shown, QStringList{"Replace the file?"});
    }
    platform::setMessageHandler({});
}

// At shutdown the window's thread cancels first: a worker's question then returns Cancel
// without a box and without the window's thread, which may be joining that worker.
TEST(MessageBoxHandler, AfterTheCancelAWorkersQuestionIsCancelledWithoutABox)
{
    skin::installMessageBoxHandler();
    skin::cancelMessageBoxQuestions();
    Person person(QMessageBox::Yes);
    platform::MessageAnswer answer = platform::MessageAnswer::Ok;
    std::thread worker([&] {
        answer = platform::showMessage({QStringLiteral("Tormise"), QStringLiteral("Replace the file?"),
                                        platform::MessageButtons::YesNo, platform::MessageIcon::Question});
    });
    worker.join(); // no event is served meanwhile
    EXPECT_EQ(answer, platform::MessageAnswer::Cancel);
    QCoreApplication::processEvents();
    EXPECT_TRUE(person.shown.isEmpty());
    platform::setMessageHandler({});
}

} // namespace
