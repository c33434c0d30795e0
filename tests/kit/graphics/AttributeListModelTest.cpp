/*
 * Exercises the attribute list both as a name-to-value map and as a Qt list model. Each test fills
 * a fresh model, then puts a signal spy on it where notifications matter, so that the setup
 * inserts are not counted. The checks then compare the signal count with the names, order and
 * values left in the model. Names match in any case, but the spelling of the first insert is the
 * one that is listed.
 */
#include <QtTest>

#include "Globe/AttributeListModel.h"

using namespace Globe;

/// Attribute names: found in any case, kept as inserted, never twice.
class AttributeListModelTest : public QObject
{
    Q_OBJECT

private slots:
    void lookupIgnoresCase_data();
    void lookupIgnoresCase();
    void replaceKeepsNameAndPlace();
    void duplicateRefused();
    void absentNamesChangeNothing();
    void removeKeepsTheOthersInOrder();
};

void AttributeListModelTest::lookupIgnoresCase_data()
{
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("found");

    QTest::newRow("same") << "heading"
                          << "heading" << true;
    QTest::newRow("capitalised") << "heading"
                                 << "Heading" << true;
    QTest::newRow("upper") << "Pointer"
                           << "POINTER" << true;
    // Ignoring case must not loosen into prefix matching, because names that differ only in their
    // trailing digits have to stay apart.
    QTest::newRow("prefix only") << "SymbolWP12"
                                 << "SymbolWP1" << false;
    QTest::newRow("other") << "heading"
                           << "pitch" << false;
}

void AttributeListModelTest::lookupIgnoresCase()
{
    QFETCH(QString, inserted);
    QFETCH(QString, asked);
    QFETCH(bool, found);

    AttributeListModel attributes;
    attributes.insertAttribute(inserted, 90.0f);
    QCOMPARE(attributes.containsAttribute(asked), found);
    // An absent name yields an invalid QVariant, so a lookup can tell it from a stored value.
    QCOMPARE(attributes.attributeValue(asked).isValid(), found);
    if (found) {
        QCOMPARE(attributes.attributeValue(asked).toFloat(), 90.0f);
    }
}

void AttributeListModelTest::replaceKeepsNameAndPlace()
{
    AttributeListModel attributes;
    attributes.insertAttribute("heading", 90.0f);
    attributes.insertAttribute("Pointer", 1);
    // Created after the two inserts, so both spies start at zero and see just the replacement.
    QSignalSpy changed(&attributes, &AttributeListModel::changed);
    QSignalSpy dataChanged(&attributes, &QAbstractItemModel::dataChanged);

    // Asked for in another case than it was inserted. The existing row is updated in place, so
    // each signal fires once.
    attributes.replaceAttribute("Heading", 45.5);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(dataChanged.count(), 1);
    QCOMPARE(attributes.attributeNames(), QStringList({"heading", "Pointer"}));
    // The value was a float of 90 and is now a double of 45.5: a replacement may change the stored
    // type.
    QCOMPARE(attributes.attributeValue("heading"), QVariant(45.5));
    // The default role gives the name and Qt::UserRole gives the value, both for the same row.
    QCOMPARE(attributes.data(attributes.index(0)).toString(), QString("heading"));
    QCOMPARE(attributes.data(attributes.index(0), Qt::UserRole), QVariant(45.5));
}

void AttributeListModelTest::duplicateRefused()
{
    AttributeListModel attributes;
    attributes.insertAttribute("TextWP1", "1");
    QSignalSpy changed(&attributes, &AttributeListModel::changed);
    // The warning quotes the refused spelling, not the stored one.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused \"textwp1\""));
    attributes.insertAttribute("textwp1", "2");
    QCOMPARE(changed.count(), 0);
    QCOMPARE(attributes.size(), 1);
    QCOMPARE(attributes.attributeNames(), QStringList({"TextWP1"}));
    // The first value, "1", survives the refused insert of "2".
    QCOMPARE(attributes.attributeValue("TEXTWP1"), QVariant("1"));
}

void AttributeListModelTest::absentNamesChangeNothing()
{
    AttributeListModel attributes;
    attributes.insertAttribute("Pointer", 1);
    QSignalSpy changed(&attributes, &AttributeListModel::changed);
    // Replacing an absent name does not insert it, and removing one is a silent no-op. Neither
    // emits changed.
    attributes.replaceAttribute("heading", 10.0);
    attributes.removeAttribute("heading");
    QCOMPARE(changed.count(), 0);
    QVERIFY(!attributes.containsAttribute("heading"));
    QCOMPARE(attributes.size(), 1);
}

void AttributeListModelTest::removeKeepsTheOthersInOrder()
{
    AttributeListModel attributes;
    attributes.insertAttribute("a", 1);
    attributes.insertAttribute("B", 2);
    attributes.insertAttribute("c", 3);
    QSignalSpy changed(&attributes, &AttributeListModel::changed);
    // Removes the entry stored as "B", since removal matches names in any case too.
    attributes.removeAttribute("b");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(attributes.attributeNames(), QStringList({"a", "c"}));
    QCOMPARE(attributes.rowCount(), 2);

    // The name is free again after the removal. It goes to the end with its new spelling and does
    // not return to its old place.
    attributes.insertAttribute("b", 4);
    QCOMPARE(attributes.attributeNames(), QStringList({"a", "c", "b"}));
}

QTEST_GUILESS_MAIN(AttributeListModelTest)
#include "AttributeListModelTest.moc"
