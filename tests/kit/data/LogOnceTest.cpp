/*
 * Checks that LogOnce::first() answers true once for each pair of source and kind, on one thread
 * and then with eight asking together.
 */
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

#include "data/LogOnce.h"

using namespace Globe;

class LogOnceTest : public QObject
{
    Q_OBJECT

private slots:
    void eachSourceTellsEachKindOnce();
};

void LogOnceTest::eachSourceTellsEachKindOnce()
{
    LogOnce log;
    QVERIFY(log.first("/data/a.png", "read"));
    QVERIFY(!log.first("/data/a.png", "read"));
    QVERIFY(log.first("/data/a.png", "decode"));
    QVERIFY(log.first("/data/b.png", "read"));
    // Threads racing to report one failure: exactly one of them logs it.
    std::atomic_int firsts{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            if (log.first("http://127.0.0.1/tile", "fetch")) {
                ++firsts;
            }
        });
    }
    // The threads hold log and firsts by reference, so all are joined before the count is read and
    // before either goes out of scope.
    for (std::thread &thread : threads) {
        thread.join();
    }
    QCOMPARE(firsts.load(), 1);
}

QTEST_GUILESS_MAIN(LogOnceTest)
#include "LogOnceTest.moc"
