#pragma once

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>

/// One run of the program as a user starts it, on the X screen the test runs on: its merged
/// output, its top-level window (found with xwininfo) and that window's pixels. The program is
/// ended when the run goes out of scope.
class ProgramRun
{
public:
    // Generous: it only bounds a failure, a machine with every core busy starts slowly.
    static constexpr int kStartTimeoutMs = 60000;

    explicit ProgramRun(const QString &executable, const QProcessEnvironment &environment =
                                                       QProcessEnvironment::systemEnvironment());
    ~ProgramRun();
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    void setWorkingDirectory(const QString &folder);
    bool start();
    bool isRunning() const;
    /// Waits until the program shows a window of a usable size, or ends; an empty rectangle then.
    QRect waitForWindow();
    /// Waits until the output holds the text, or the program ends.
    bool waitForOutput(const QString &text);
    /// The window's pixels as the screen shows them now.
    QImage grab() const;
    /// Ends the program and returns all it wrote.
    QString stop();
    QString output() const;

private:
    QProcess m_process;
    QByteArray m_output;
    QRect m_window;
};
