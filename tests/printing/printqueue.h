#pragma once
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace printing::test {

/// A CUPS server of the test binary's own with one queue, VTLPDF, that writes every job
/// to a PDF file of its own. It is the default printer of the test process and of the
/// programs it starts (CUPS_SERVER, LPDEST and PRINTER are set before Qt asks for a
/// printer). Started once per binary, stopped at its end.
class PrintQueue
{
public:
    /// Starts the queue on its first call.
    static PrintQueue &instance();
    /// Stops the server (at the end of the test binary).
    static void shutDown();
    ~PrintQueue();

    /// Empty when the queue runs, else why it does not.
    QString problem() const { return m_problem; }
    /// The job files that have arrived, oldest first.
    QStringList jobs() const;
    /// Waits (up to 30 s) until at least `count` jobs have arrived; the job files.
    QStringList waitForJobs(int count) const;
    /// Drops the job files of earlier tests.
    void clear() const;

    static constexpr const char *queueName = "VTLPDF";

private:
    PrintQueue();
    void start();

    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_cupsd;
    QString m_problem;
};

} // namespace printing::test
