/*
 * Drives the real window in tests. WindowUnderTest builds a Form1 whose dialogs, shell, random
 * source and quit call are recorders it owns, then loads it. BoxAnswerer polls every 5 ms for the
 * active modal widget, records each new report or message box and closes it with the next queued
 * answer. The mouse helpers send synthetic events to a widget synchronously through sendEvent.
 */
#include "tests/ui/windowtesting.h"

#include "ui/reportbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>

WindowUnderTest::WindowUnderTest(SettingsStore& settings, QString programFolder, double random)
{
    Form1Services services;
    // An empty folder falls back to the application's own directory.
    services.programFolder = programFolder.isEmpty() ? ShippedDataFolder() : programFolder;
    services.dialogs = &dialogs;
    services.shell = &shell;
    // The lambda holds a copy of random, so every draw returns the same value for the window's
    // life.
    services.random = [random] {
        return random;
    };
    // Quitting only counts calls, so the test process keeps running.
    services.quit = [this] {
        ++quitCalls;
    };
    // form is declared after dialogs and shell, so it is destroyed before the recorders it points
    // to.
    form = std::make_unique<Form1>(settings, services);
    form->Form_Load();
}

WindowUnderTest::~WindowUnderTest() = default;

BoxAnswerer::BoxAnswerer()
{
    // A timer is used because exec() of a modal box runs its own event loop, in which this timeout
    // still fires.
    connect(&m_timer, &QTimer::timeout, this, [this] { look(); });
    m_timer.start(5);
}

void BoxAnswerer::look()
{
    QWidget* modal = QApplication::activeModalWidget();
    // m_last keeps a box that is still closing from being recorded again on a later tick.
    if (auto* report = qobject_cast<ReportBox*>(modal); report && report != m_last && report->isVisible()) {
        m_last = report;
        seen.append({report->text(), report->windowTitle(),
                     report->warning() ? QMessageBox::Warning : QMessageBox::NoIcon, QMessageBox::Ok,
                     Qt::PlainText, QMessageBox::Ok, true, report->geometry()});
        report->accept();
        return;
    }
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box || box == m_last || !box->isVisible())
        return;
    m_last = box;
    QAbstractButton* preferred = box->defaultButton();
    seen.append({box->text(), box->windowTitle(), box->icon(), box->standardButtons(), box->textFormat(),
                 preferred ? box->standardButton(preferred) : QMessageBox::NoButton, false, box->geometry()});
    // With no answers left, answer is NoButton, and the fallback below picks Ok if offered, else
    // No.
    QMessageBox::StandardButton answer = answers.isEmpty() ? QMessageBox::NoButton : answers.takeFirst();
    // An answer the box does not offer is a fault of the test, which the texts seen will show.
    if (answer == QMessageBox::NoButton || !box->button(answer))
        answer = box->standardButtons().testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::No;
    box->button(answer)->click();
}

void MoveOver(QWidget* widget, QPoint pos, Qt::MouseButtons buttons, QPoint globalPos)
{
    // (-1, -1) marks an unset global position, which is then taken from the widget's mapping of
    // pos.
    const QPoint global = globalPos == QPoint(-1, -1) ? widget->mapToGlobal(pos) : globalPos;
    QMouseEvent event(QEvent::MouseMove, QPointF(pos), QPointF(global), Qt::NoButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void Press(QWidget* widget, QPoint pos)
{
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(pos), QPointF(widget->mapToGlobal(pos)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void Release(QWidget* widget, QPoint pos)
{
    QMouseEvent event(QEvent::MouseButtonRelease, QPointF(pos), QPointF(widget->mapToGlobal(pos)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

QString ShippedDataFolder()
{
    return QCoreApplication::applicationDirPath();
}

void DoubleClick(QWidget* widget, QPoint pos)
{
    Press(widget, pos);
    Release(widget, pos);
    // Press, release, double-click, release is the order Qt delivers for a real double click.
    QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(pos), QPointF(widget->mapToGlobal(pos)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
    Release(widget, pos);
}
