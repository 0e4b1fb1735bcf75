/*
 * Tests the error management: lock errors retried without a word for fifteen seconds of the clock,
 * then a box whose answer decides what follows; the steps runner that retries, resumes or leaves a
 * procedure; the centring of windows; and the real error dialog. The fixture puts a fake clock and
 * a recording dialog in place for each test, so no test sleeps and no test needs anyone to answer
 * a box. It calls resetGlobals before and after, so a wait cycle (CicloAttesa) never passes from
 * one test to the next. GestioneErrori returns 0 to retry, 1 to go on and 2 to leave: Retry,
 * Ignore and Abort in that order. The LockedArchive tests hold a real archive locked from a second
 * connection, so the waits the data layer makes on its own count as well.
 */
#include "common/errormanagement.h"

#include "common/centraform.h"
#include "common/errordialog.h"

#include "common/globals.h"
#include "platform/busywait.h"
#include "platform/clock.h"
#include "platform/dao/database.h"
#include "platform/dao/recordset.h"
#include "platform/errors.h"
#include "platform/messagebox.h"
#include "support/doubles/fakeclock.h"
#include "support/doubles/recordingerrordialog.h"
#include "support/doubles/recordingmessagebox.h"
#include "support/otherprogram.h"
#include "support/tempdir.h"
#include "support/asuser.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace common;
using platform::MsgResult;
using testsupport::clickAsUser;
using testsupport::keyClickAsUser;

namespace {

// The caption of every error box, checked against both the real dialog and the windowless message
// box.
const QString kTitle = QStringLiteral("GESTIONE DEGLI ERRORI");


// An archive with an empty table Prova, open in this program and held
// locked by another.
struct LockedArchive {
    // Members are built in the order they are declared: the folder, then the file's path, then
    // this program's connection, then the other one. The exclusive lock is taken last, once both
    // are open; until the test sends ROLLBACK, every read, write or transaction through db meets a
    // lock error.
    LockedArchive() { EXPECT_EQ(other.exec(QStringLiteral("BEGIN EXCLUSIVE")), SQLITE_OK); }
    // Runs from path's initializer, before db opens the file, so the archive and its table Prova
    // already exist when it is opened.
    static QString made(const testsupport::TempDir &tmp)
    {
        const QString path = tmp.file(QStringLiteral("archivio.mdb"));
        dao::Database::create(path).execute(QStringLiteral("CREATE TABLE Prova (Codice TEXT)"));
        return path;
    }
    testsupport::TempDir tmp;
    const QString path = made(tmp);
    dao::Database db = dao::Database::open(path);
    testsupport::OtherProgram other{path};
};

class ErrorManagementTest : public ::testing::Test {
protected:
    // The guards put the fake clock and the recording dialog in place for the fixture's whole
    // life. They are declared after the objects they refer to, so they are destroyed first.
    ErrorManagementTest() : clockGuard_(clock_), boxesGuard_(boxes_) { resetGlobals(); }
    ~ErrorManagementTest() override { resetGlobals(); }

    // Reports error 3261 with the data layer's own description for a table, under the procedure
    // named, and returns what the error management decides.
    qint16 lock(const QString &procedure)
    {
        return GestioneErrori(3261, platform::errorDescription(3261, {QStringLiteral("Corbix")}), procedure);
    }

    platform::FakeClock clock_;
    platform::ScopedClock clockGuard_;
    RecordingErrorDialogService boxes_;
    ScopedErrorDialogService boxesGuard_;
};

TEST_F(ErrorManagementTest, LockIsRetriedSilentlyForFifteenSeconds)
{
    // The first lock error starts the cycle and records its procedure.
    EXPECT_EQ(lock(QStringLiteral("P")), 0);
    EXPECT_EQ(CicloAttesa.Funzione, QStringLiteral("P"));
    // 14999 ms after the first error the cycle is still silent: retry (0) and no box.
    clock_.advanceMs(14999);
    EXPECT_EQ(lock(QStringLiteral("P")), 0);
    EXPECT_TRUE(boxes_.shown.empty());

    // At exactly 15000 ms the box comes. The limit is reached, not passed, and the Retry answer
    // maps to 0.
    clock_.advanceMs(1);
    boxes_.answer(MsgResult::Retry);
    EXPECT_EQ(lock(QStringLiteral("P")), 0);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0],
              (QStringLiteral("Si è verificato l'errore  3261\r\n"
                                 "La tabella 'Corbix' è bloccata in modo esclusivo da un altro utente e non può "
                                 "essere letta ora.\r\n"
                                 "(è stato eseguito un ciclo di attesa di 15 secondi)\r\n"
                                 "Funzione: P\r\n"
                                 "Nessun suggerimento")));
    // Showing the box ends the cycle, so its procedure is cleared.
    EXPECT_EQ(CicloAttesa.Funzione, QString());

    // The cycle ended with its box: the next lock error starts a fresh one.
    EXPECT_EQ(lock(QStringLiteral("P")), 0);
    EXPECT_EQ(boxes_.shown.size(), 1u);
}

// Changing procedure restarts the count. P starts at 0 and Q restarts it at 10000. Q at 20000 is
// 10 s into its cycle, and P at 20000 starts again. So no box comes, although 20 s have passed
// since P's first error.
TEST_F(ErrorManagementTest, LockInAnotherProcedureRestartsTheCycle)
{
    EXPECT_EQ(lock(QStringLiteral("P")), 0);
    clock_.advanceMs(10000);
    EXPECT_EQ(lock(QStringLiteral("Q")), 0);
    clock_.advanceMs(10000);
    EXPECT_EQ(lock(QStringLiteral("Q")), 0);
    EXPECT_EQ(lock(QStringLiteral("P")), 0);
    EXPECT_TRUE(boxes_.shown.empty());
    EXPECT_EQ(CicloAttesa.Funzione, QStringLiteral("P"));
}

// A statement that goes through between two lock errors does not close the cycle. The next error,
// 20 s after the first, asks at once, and Ignore maps to 1.
TEST_F(ErrorManagementTest, SuccessfulRetryDoesNotEndTheCycle)
{
    EXPECT_EQ(lock(QStringLiteral("P")), 0);
    clock_.advanceMs(20000);  // the statement went through, later it meets a lock again
    boxes_.answer(MsgResult::Ignore);
    EXPECT_EQ(lock(QStringLiteral("P")), 1);
    EXPECT_EQ(boxes_.shown.size(), 1u);
}

TEST_F(ErrorManagementTest, MidnightChangesNothing)
{
    // The cycle starts ten seconds before midnight. The box comes 15 s later, across the change of
    // day, exactly as it would at any other hour.
    clock_.setNow(QDateTime(QDate(2026, 1, 15), QTime(23, 59, 50)));
    EXPECT_EQ(lock(QStringLiteral("P")), 0);
    clock_.advanceMs(10000);
    EXPECT_EQ(lock(QStringLiteral("P")), 0);
    EXPECT_TRUE(boxes_.shown.empty());
    clock_.advanceMs(5000);
    // The recording box is given no answer here, and the result is 2.
    EXPECT_EQ(lock(QStringLiteral("P")), 2);
    EXPECT_EQ(boxes_.shown.size(), 1u);
}

TEST_F(ErrorManagementTest, AllLockNumbersWait)
{
    // Each of the four lock numbers starts its own silent cycle. Resetting between them keeps one
    // number's cycle from covering the next.
    for (const qint16 number : {3218, 3260, 3261, 3262}) {
        resetGlobals();
        EXPECT_EQ(GestioneErrori(number, QStringLiteral("bloccato"), QStringLiteral("P")), 0) << number;
    }
    EXPECT_TRUE(boxes_.shown.empty());
}

// An error that is not a lock asks at once. Each answer maps to its code: Abort 2, Retry 0, Ignore
// 1.
TEST_F(ErrorManagementTest, OtherErrorsShowTheBoxAtOnce)
{
    const struct {
        MsgResult answer;
        qint16 result;
    } cases[] = {{MsgResult::Abort, 2}, {MsgResult::Retry, 0}, {MsgResult::Ignore, 1}};
    for (const auto &c : cases) {
        boxes_.shown.clear();
        boxes_.answer(c.answer);
        EXPECT_EQ(GestioneErrori(3021, QStringLiteral("Nessun record corrente."),
                                 QStringLiteral("Routine di esecuzione comando SQL")),
                  c.result);
        ASSERT_EQ(boxes_.shown.size(), 1u);
        // The two blanks after "errore": the number is written with a leading blank where a
        // negative number has its minus, as the -5 case below shows with a single blank.
        EXPECT_EQ(boxes_.shown[0], (QStringLiteral("Si è verificato l'errore  3021\r\n"
                                                      "Nessun record corrente.\r\n"
                                                      "Funzione: Routine di esecuzione comando SQL\r\n"
                                                      "Nessun suggerimento")));
    }
    boxes_.shown.clear();
    GestioneErrori(-5, QStringLiteral("x"), QStringLiteral("P"));
    EXPECT_EQ(boxes_.shown.at(0),
              QStringLiteral("Si è verificato l'errore -5\r\nx\r\nFunzione: P\r\nNessun suggerimento"));
}

// The second step fails only on its first run, because of the failed flag. Retry runs it again ("1
// 2! 2 3"). Ignore goes on to the third step ("1 2! 3"). Abort leaves, and runSteps returns false
// ("1 2!"). Each case shows exactly one box, which names the procedure.
TEST_F(ErrorManagementTest, StepsRetryResumeOrLeaveAsAnswered)
{
    const struct {
        MsgResult answer;
        bool completed;
        const char *trace;
    } cases[] = {
        {MsgResult::Retry, true, "1 2! 2 3"},
        {MsgResult::Ignore, true, "1 2! 3"},
        {MsgResult::Abort, false, "1 2!"},
    };
    for (const auto &c : cases) {
        resetGlobals();
        boxes_.shown.clear();
        boxes_.answer(c.answer);
        QStringList trace;
        bool failed = false;
        const bool completed = runSteps(QStringLiteral("Prova"), {
            [&] { trace << QStringLiteral("1"); },
            [&] {
                if (!failed) {
                    failed = true;
                    trace << QStringLiteral("2!");
                    platform::raise(platform::err::NoCurrentRecord);
                }
                trace << QStringLiteral("2");
            },
            [&] { trace << QStringLiteral("3"); },
        });
        EXPECT_EQ(completed, c.completed);
        EXPECT_EQ(trace.join(u' '), QString::fromLatin1(c.trace));
        ASSERT_EQ(boxes_.shown.size(), 1u);
        EXPECT_TRUE(boxes_.shown[0].endsWith(QStringLiteral("Funzione: Prova\r\nNessun suggerimento")));
    }
}

TEST_F(ErrorManagementTest, StepMeetingALockIsRetriedWithoutAWord)
{
    int attempts = 0;
    const bool completed = runSteps(QStringLiteral("Prova"), {[&] {
        ++attempts;
        // The first three attempts move the clock on 1000 ms and meet a lock. The fourth starts at
        // 3000 ms and goes through, well inside the fifteen seconds, so no box comes.
        if (clock_.monotonicMs() < 3000) {
            clock_.advanceMs(1000);
            platform::raise(platform::err::CouldNotLockTable, {QStringLiteral("Corbix")});
        }
    }});
    EXPECT_TRUE(completed);
    EXPECT_EQ(attempts, 4);
    EXPECT_TRUE(boxes_.shown.empty());
}

// A lock that never clears. Each silent retry rests 50 ms on the fake clock, so 15000 ms means 300
// rests and 301 attempts, the last of which asks. Abort then makes runSteps fail.
TEST_F(ErrorManagementTest, LockHeldOnRestsBetweenAttemptsThenAsksAfterFifteenSeconds)
{
    boxes_.answer(MsgResult::Abort);
    int attempts = 0;
    const bool completed = runSteps(QStringLiteral("Prova"), {[&] {
        ++attempts;
        platform::raise(platform::err::CouldNotLockTable, {QStringLiteral("Corbix")});
    }});
    EXPECT_FALSE(completed);
    EXPECT_EQ(clock_.monotonicMs(), 15000) << "every silent attempt rests 50 ms, on the clock";
    EXPECT_EQ(attempts, 15000 / 50 + 1);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_TRUE(boxes_.shown[0].contains(QStringLiteral("(è stato eseguito un ciclo di attesa di 15 secondi)")));
}

// Another program holds the archive locked. Each attempt of the step waits
// inside the data layer before the lock reaches the error management, the
// clock advancing as the layer sleeps: the box still comes once 15 seconds
// of waiting have passed since the first attempt began to wait, and never
// later, because the cycle's end cuts the layer's own wait short.
TEST_F(ErrorManagementTest, TheSilentCycleCountsTheDataLayersOwnWaits)
{
    // Records the clock's reading at each question, so the test can see when, inside the step, the
    // box came.
    struct Asking : RecordingErrorDialogService {
        explicit Asking(const platform::Clock &orologio) : clock(orologio) {}
        platform::MsgResult ask(const QString &text) override
        {
            askedAtMs.push_back(clock.monotonicMs());
            return RecordingErrorDialogService::ask(text);
        }
        const platform::Clock &clock;
        std::vector<qint64> askedAtMs;
    };
    LockedArchive archive;
    dao::Database &db = archive.db;
    testsupport::OtherProgram &other = archive.other;

    // Each operation meets the other program's exclusive lock with its own error number: 3218 for
    // a write or a commit, 3261 for a read, 3262 for an open that denies reading and writing.
    const struct {
        const char *operation;
        int number;
        std::function<void()> step;
    } cases[] = {
        {"write", 3218, [&] { db.execute(QStringLiteral("INSERT INTO Prova VALUES ('A')"), {}, dao::FailOnError); }},
        {"read", 3261, [&] { db.openRecordset(QStringLiteral("SELECT * FROM Prova"))->close(); }},
        {"deny", 3262,
         [&] {
             db.openRecordset(QStringLiteral("SELECT * FROM Prova"), {}, dao::RecordsetType::Dynaset,
                              dao::DenyRead | dao::DenyWrite)
                 ->close();
         }},
        {"transaction", 3218, [&] { dao::Transaction(db).commit(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.operation);
        // Every operation must start a fresh cycle, or the 15 s would be measured from an earlier
        // case.
        resetGlobals();
        Asking asking(clock_);
        ScopedErrorDialogService installed(asking);
        asking.answer(MsgResult::Abort);
        const qint64 start = clock_.monotonicMs();
        EXPECT_FALSE(runSteps(QStringLiteral("Prova"), {c.step}));
        ASSERT_EQ(asking.askedAtMs.size(), 1u);
        // A margin of 500 ms either side, because the data layer's own sleeps move the clock in
        // steps of their own size.
        EXPECT_NEAR(double(asking.askedAtMs[0] - start), 15000.0, 500.0);
        EXPECT_TRUE(asking.shown[0].startsWith(QStringLiteral("Si è verificato l'errore  ") + QString::number(c.number)));
        EXPECT_TRUE(asking.shown[0].contains(QStringLiteral("(è stato eseguito un ciclo di attesa di 15 secondi)")));
    }
    // Once the lock is released, the table is still empty: none of the aborted writes or commits
    // reached it.
    ASSERT_EQ(other.exec(QStringLiteral("ROLLBACK")), SQLITE_OK);
    ASSERT_EQ(other.exec(QStringLiteral("SELECT count(*) FROM Prova")), SQLITE_OK);
    EXPECT_EQ(other.lastRows, QStringList{QStringLiteral("0")});
}

// While another program keeps the archive locked, the program waits 15
// seconds before it asks: from the fifth of a second on the user sees the
// busy cursor, the window is painted at every rest, and a click on its
// button meanwhile is thrown away. The ordinary cursor is back afterwards.
TEST_F(ErrorManagementTest, TheWaitBeforeTheBoxShowsTheBusyCursorKeepsTheWindowPaintedAndRefusesClicks)
{
    // A fake clock that, at each rest, checks the override cursor. Before BusyWait::ShownAfterMs
    // it must not be the wait cursor, and from then on it must be. It then asks for a repaint of
    // the window, and at exactly 1000 ms it clicks the button as the user would.
    struct Watching : platform::FakeClock {
        explicit Watching(QWidget &finestra, QPushButton &pulsante) : window(finestra), button(pulsante) {}
        void sleepMs(int ms) override
        {
            const QCursor *cursor = QGuiApplication::overrideCursor();
            const bool busy = cursor && cursor->shape() == Qt::WaitCursor;
            if (monotonicMs() < platform::BusyWait::ShownAfterMs)
                idleAtFirst = idleAtFirst && !busy;
            else {
                busyAfter = busyAfter && busy;
                ++busyRests;
            }
            FakeClock::sleepMs(ms);
            window.update();
            if (monotonicMs() == 1000)
                clickAsUser(&button);
        }
        QWidget &window;
        QPushButton &button;
        bool idleAtFirst = true;
        bool busyAfter = true;
        int busyRests = 0;
    };
    // Counts the window's paint events without stopping any of them.
    struct Paints : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            count += event->type() == QEvent::Paint;
            return false;
        }
    };
    QWidget window;
    window.resize(200, 80);
    QPushButton button(QStringLiteral("&Chiudi"), &window);
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Paints paints;
    window.installEventFilter(&paints);

    LockedArchive archive;
    dao::Database &db = archive.db;
    testsupport::OtherProgram &other = archive.other;
    // The test's own clock replaces the fixture's fake clock for this run only, so the rests it
    // watches are the error management's.
    Watching clock(window, button);
    platform::ScopedClock guard(clock);
    boxes_.answer(MsgResult::Abort);
    EXPECT_FALSE(runSteps(QStringLiteral("Prova"), {[&] { db.openRecordset(QStringLiteral("SELECT * FROM Prova")); }}));
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_GE(clock.monotonicMs(), AttesaSilenziosaMs);
    EXPECT_TRUE(clock.idleAtFirst);
    EXPECT_TRUE(clock.busyAfter);
    // The wait cursor must have been seen at many rests, not at a stray one.
    EXPECT_GT(clock.busyRests, 250);
    EXPECT_GE(paints.count, clock.busyRests) << "painted after every rest";
    // After the box the override cursor is gone, not left stacked.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Delivers any click still queued. The count stays 0, so the click made during the wait was
    // dropped, not delayed.
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 0);
    ASSERT_EQ(other.exec(QStringLiteral("ROLLBACK")), SQLITE_OK);
    // With the lock released the same button counts a click, so the refusal came from the wait and
    // not from the button.
    clickAsUser(&button);
    EXPECT_EQ(clicks, 1);
}

TEST(CentraForm, TwipArithmetic)
{
    // The position is half the difference of the sizes, in twips: (12000 - 4000) / 2 = 4000 and
    // (9000 - 3000) / 2 = 3000.
    EXPECT_EQ(centredPosition(QSize(12000, 9000), QSize(4000, 3000)), QPoint(4000, 3000));
    // A frame larger than the area gives negative offsets: (12000 - 14000) / 2 = -1000 and (9000 -
    // 10000) / 2 = -500.
    EXPECT_EQ(centredPosition(QSize(12000, 9000), QSize(14000, 10000)), QPoint(-1000, -500));
}

// A window already shown has its own frame, and that frame is what stands centred. Integer
// division matches the twip rounding.
TEST(CentraForm, CentresAWindowOnItsScreen)
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    CentraForm(&window);
    const QRect screen = window.screen()->geometry();
    const QSize frame = window.frameGeometry().size();
    EXPECT_EQ(window.size(), QSize(200, 100));
    EXPECT_EQ(window.pos(),
              screen.topLeft() + QPoint((screen.width() - frame.width()) / 2, (screen.height() - frame.height()) / 2));
}

// Screens centre themselves while they are built, before the window manager
// has framed them: the frame they are then given, taken as their owner's, is
// what stands centred, not the client area alone.
TEST(CentraForm, CentresTheFrameOfAWindowNotYetShown)
{
    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    // Without a drawn frame the test could not tell a centred frame from a centred client area.
    ASSERT_NE(owner.frameGeometry(), owner.geometry()) << "the platform frames its windows";

    // The dialog is owned by the window and not yet shown. CentraForm must therefore use the
    // owner's frame margins, not its own, which are still null.
    QDialog window(&owner);
    window.resize(200, 100);
    CentraForm(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect screen = window.screen()->geometry();
    const QRect frame = window.frameGeometry();
    EXPECT_EQ(window.size(), QSize(200, 100));
    // The dialog's frame turns out as large as its client area plus the owner's margins, as
    // CentraForm assumed.
    EXPECT_EQ(frame.size(), owner.frameGeometry().size() - owner.size() + window.size());
    EXPECT_EQ(frame.topLeft(),
              screen.topLeft() + QPoint((screen.width() - frame.width()) / 2, (screen.height() - frame.height()) / 2));
}

// The real dialog, headless: Esc and the close box leave it open; its buttons answer.
TEST(ErrorDialog, OnlyItsThreeButtonsCloseIt)
{
    // Each button is matched to its code: Interrompi 2, Riprova 0, Ignora 1.
    const struct {
        const char *button;
        qint16 result;
    } cases[] = {{"Interrompi", 2}, {"Riprova", 0}, {"Ignora", 1}};
    for (const auto &c : cases) {
        resetGlobals();
        bool stayedOpen = false;
        QString title, text;
        QStringList labels;
        bool noIcon = false, firstIsDefault = false;
        // The zero timer fires once GestioneErrori's modal box is running its own event loop. It
        // reads the box, tries Esc and the close box, records whether the box stayed visible, and
        // only then clicks the case's button.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            text = dialog->text();
            noIcon = dialog->icon() == QMessageBox::NoIcon;
            for (QAbstractButton *b : dialog->buttons())
                labels << b->text();
            firstIsDefault = dialog->defaultButton() && dialog->defaultButton()->text() == QStringLiteral("Interrompi");
            keyClickAsUser(dialog, Qt::Key_Escape);
            dialog->close();
            stayedOpen = dialog->isVisible();
            for (QAbstractButton *b : dialog->buttons())
                if (b->text() == QString::fromLatin1(c.button))
                    clickAsUser(b);
        });
        EXPECT_EQ(GestioneErrori(3021, QStringLiteral("Nessun record corrente."), QStringLiteral("P")), c.result)
            << c.button;
        EXPECT_TRUE(stayedOpen) << c.button;
        EXPECT_EQ(title, kTitle);
        EXPECT_EQ(text, QStringLiteral("Si è verificato l'errore  3021\r\nNessun record corrente.\r\nFunzione: P\r\n"
                                       "Nessun suggerimento"));
        EXPECT_TRUE(noIcon);
        EXPECT_EQ(labels, (QStringList{QStringLiteral("Interrompi"), QStringLiteral("Riprova"), QStringLiteral("Ignora")}));
        EXPECT_TRUE(firstIsDefault);
    }
}

// A program without windows: the box goes through the message box, whose
// default there, Abort, leaves the procedure.
TEST(ErrorDialog, WithoutWindowsTheBoxGoesThroughTheMessageBoxAndLeaves)
{
    // Without windows, the error dialog service passes the box on to the message box. The
    // recording message box answers with its default, and the procedure is left.
    resetGlobals();
    UnattendedErrorDialogService unattended;
    ScopedErrorDialogService dialogGuard(unattended);
    platform::RecordingMessageBoxService boxes;
    platform::ScopedMessageBoxService boxesGuard(boxes);
    // The message is recorded with no icon, the Abort/Retry/Ignore buttons, and the first button
    // as default.
    EXPECT_EQ(GestioneErrori(3021, QStringLiteral("Nessun record corrente."), QStringLiteral("P")), Abbandona);
    const QString text = QStringLiteral("Si è verificato l'errore  3021\r\nNessun record corrente.\r\nFunzione: P\r\n"
                                        "Nessun suggerimento");
    EXPECT_EQ(boxes.shown, (std::vector<platform::Message>{{text, kTitle, platform::MsgIcon::None,
                                                            platform::MsgButtons::AbortRetryIgnore, 1}}));
    resetGlobals();
}

}  // namespace
