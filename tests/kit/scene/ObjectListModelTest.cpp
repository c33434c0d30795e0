/*
 * Exercises a list model of overlay pointers through its own calls, its change signals and the
 * deletion of listed objects. A fresh list holding two of three overlays is built for every test
 * run, and the third is kept aside for tests that need an unlisted one. Tests attach their signal
 * spies after that setup, so the counts cover only what the test itself does.
 */
#include <QtTest>

#include <memory>

#include "Globe/GraphicsOverlayListModel.h"

using namespace Globe;

/// The non-owning object list: order, bad indexes, destroyed items and its signals.
class ObjectListModelTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keepsOrderAndExposesObjects();
    void insertOutOfRangeWarnsAndDoesNothing_data();
    void insertOutOfRangeWarnsAndDoesNothing();
    void removeAtOutOfRangeDoesNothing_data();
    void removeAtOutOfRangeDoesNothing();
    void refusesNullAndDuplicates();
    void destroyedItemLeaves();
    void clearRemovesEveryRow();

private:
    // Holds plain pointers to the overlays below, so ownership stays with the test and an overlay
    // can be deleted while it is still listed.
    std::unique_ptr<GraphicsOverlayListModel> m_list;
    std::unique_ptr<GraphicsOverlay> m_a;
    std::unique_ptr<GraphicsOverlay> m_b;
    std::unique_ptr<GraphicsOverlay> m_c;
};

// Qt Test calls this before every test function and again before each data row, so no row sees
// another's leftovers. The third overlay is created but left out of the list.
void ObjectListModelTest::init()
{
    m_list = std::make_unique<GraphicsOverlayListModel>();
    m_a = std::make_unique<GraphicsOverlay>();
    m_b = std::make_unique<GraphicsOverlay>();
    m_c = std::make_unique<GraphicsOverlay>();
    m_list->append(m_a.get());
    m_list->append(m_b.get());
}

void ObjectListModelTest::cleanup()
{
    // The list goes first, so deleting the overlays afterwards cannot reach a live model and
    // change it.
    m_list.reset();
    m_a.reset();
    m_b.reset();
    m_c.reset();
}

void ObjectListModelTest::keepsOrderAndExposesObjects()
{
    QSignalSpy changed(m_list.get(), &ObjectListModel::changed);
    // Inserting at 1 pushes the second overlay from row 1 to row 2, giving the order a, c, b.
    m_list->insert(1, m_c.get());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_list->size(), 3);
    QCOMPARE(m_list->at(0), m_a.get());
    QCOMPARE(m_list->at(1), m_c.get());
    QCOMPARE(m_list->at(2), m_b.get());
    QCOMPARE(m_list->indexOf(m_b.get()), 2);
    QCOMPARE(m_list->rowCount(), 3);
    QCOMPARE(m_list->data(m_list->index(1)).value<QObject *>(), m_c.get());
    // Three rows end at index 2, so 3 is the first index past the end and must give null.
    QVERIFY(!m_list->at(3));

    m_list->removeAt(0);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(m_list->at(0), m_c.get());
}

void ObjectListModelTest::insertOutOfRangeWarnsAndDoesNothing_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("before the start") << -1;
    // With two rows, 2 is still a valid insert position, the same as appending, so 3 is the first
    // index that is too large.
    QTest::newRow("past the end") << 3;
}

void ObjectListModelTest::insertOutOfRangeWarnsAndDoesNothing()
{
    QFETCH(int, index);

    QSignalSpy changed(m_list.get(), &ObjectListModel::changed);
    // The expected warning has to be registered before the call that logs it. Qt Test fails the
    // test if the message never arrives, so this also proves that the warning is given.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("insert at -?\\d+ outside 0\\.\\.2"));
    m_list->insert(index, m_c.get());
    QCOMPARE(m_list->size(), 2);
    QCOMPARE(changed.count(), 0);

    // Not listed, so its destruction must not touch the list.
    m_c.reset();
    QCOMPARE(m_list->size(), 2);
    QCOMPARE(changed.count(), 0);
}

void ObjectListModelTest::removeAtOutOfRangeDoesNothing_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("negative") << -1;
    // Removal needs an existing row, so the size itself is already out of range here, although an
    // insert accepts it.
    QTest::newRow("size") << 2;
    QTest::newRow("far") << 1000;
}

void ObjectListModelTest::removeAtOutOfRangeDoesNothing()
{
    QFETCH(int, index);

    QSignalSpy changed(m_list.get(), &ObjectListModel::changed);
    m_list->removeAt(index);
    QCOMPARE(m_list->size(), 2);
    QCOMPARE(changed.count(), 0);
}

void ObjectListModelTest::refusesNullAndDuplicates()
{
    QSignalSpy changed(m_list.get(), &ObjectListModel::changed);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused a null item"));
    m_list->append(nullptr);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("already listed"));
    m_list->append(m_a.get());
    QCOMPARE(m_list->size(), 2);
    QCOMPARE(changed.count(), 0);
}

void ObjectListModelTest::destroyedItemLeaves()
{
    QSignalSpy changed(m_list.get(), &ObjectListModel::changed);
    QSignalSpy removed(m_list.get(), &QAbstractItemModel::rowsRemoved);
    // Deletes the overlay while it is listed at row 0; the list has to drop the row by itself.
    m_a.reset();
    QCOMPARE(m_list->size(), 1);
    QCOMPARE(m_list->at(0), m_b.get());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(removed.count(), 1);
    // The arguments of rowsRemoved are parent, first and last, so this reads the first removed
    // row.
    QCOMPARE(removed.at(0).at(1).toInt(), 0);

    // Removed items are forgotten: destroying one later leaves the list alone.
    m_list->removeAt(0);
    m_b.reset();
    QVERIFY(m_list->isEmpty());
    // One change came from the deletion and one from removeAt; deleting the second overlay after
    // its removal adds none.
    QCOMPARE(changed.count(), 2);
}

void ObjectListModelTest::clearRemovesEveryRow()
{
    QSignalSpy changed(m_list.get(), &ObjectListModel::changed);
    QSignalSpy removed(m_list.get(), &QAbstractItemModel::rowsRemoved);
    m_list->clear();
    QVERIFY(m_list->isEmpty());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(removed.count(), 1);
    // The last removed row is 1, so a single signal covers rows 0 to 1 instead of one signal per
    // row.
    QCOMPARE(removed.at(0).at(2).toInt(), 1);

    // Clearing an empty list must stay silent, and so must deleting an overlay that the clear
    // already let go.
    m_list->clear();
    m_a.reset();
    QCOMPARE(changed.count(), 1);

    // The overlay outlived the clear and can be listed again.
    m_list->append(m_b.get());
    QCOMPARE(m_list->size(), 1);
}

QTEST_GUILESS_MAIN(ObjectListModelTest)
#include "ObjectListModelTest.moc"
