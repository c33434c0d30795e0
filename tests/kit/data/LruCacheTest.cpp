#include <QtTest>

#include "data/LruCache.h"

using namespace Globe;

/// The one eviction policy of the kit's caches.
class LruCacheTest : public QObject
{
    Q_OBJECT

private slots:
    void staleEntriesOverBudgetGoLeastRecentlyUsedFirst();
    void whatAFrameUsesStaysWhateverTheBudget();
    void entriesCanBeDroppedByKey();
};

void LruCacheTest::staleEntriesOverBudgetGoLeastRecentlyUsedFirst()
{
    LruCache<int, QString> cache(2, 1);
    cache.insert(1, "one");
    cache.insert(2, "two");
    cache.insert(3, "three");
    cache.nextFrame();
    // Used in the new frame, so no longer the least recently used.
    QCOMPARE(*cache.find(1), QString("one"));
    cache.nextFrame();
    cache.nextFrame();
    // What goes is handed over on its way out, for what it held to be reused.
    QStringList dropped;
    cache.evict([&dropped](const int &, QString &value) { dropped << value; });
    QCOMPARE(dropped, QStringList("two"));
    QCOMPARE(int(cache.size()), 2);
    QVERIFY(cache.peek(1));
    QVERIFY(!cache.peek(2));
    QVERIFY(cache.peek(3));
    // Within budget nothing goes, however old.
    for (int i = 0; i < 10; ++i) {
        cache.nextFrame();
    }
    cache.evict();
    QCOMPARE(int(cache.size()), 2);
}

void LruCacheTest::whatAFrameUsesStaysWhateverTheBudget()
{
    LruCache<int, int> cache(0, 3);
    cache[7] = 70;
    for (int frame = 0; frame < 3; ++frame) {
        cache.nextFrame();
        cache.evict();
        QVERIFY(cache.peek(7));
    }
    cache.nextFrame();
    cache.evict();
    QVERIFY(!cache.peek(7));
    // Peeking does not count as use.
    cache[8] = 80;
    for (int frame = 0; frame < 4; ++frame) {
        cache.nextFrame();
        QCOMPARE(*cache.peek(8), 80);
    }
    cache.evict();
    QCOMPARE(int(cache.size()), 0);
}

void LruCacheTest::entriesCanBeDroppedByKey()
{
    LruCache<int, int> cache(10, 10);
    for (int key = 0; key < 6; ++key) {
        cache[key] = key;
    }
    cache.eraseIf([](int key) { return key % 2 == 0; });
    QCOMPARE(int(cache.size()), 3);
    QVERIFY(!cache.peek(2) && cache.peek(3));
    cache.clear();
    QCOMPARE(int(cache.size()), 0);
}

QTEST_GUILESS_MAIN(LruCacheTest)
#include "LruCacheTest.moc"
