/*
 * Checks that AddressCascade narrows the district list by the chosen province and the tambon list
 * by the chosen district while a list is dropped down. Two sets of three look-ups sit on one
 * address row and share the same three list queries, so a filter set for one popup must be gone
 * before another opens. Choices pass from selectKey into the row's fields, while the narrowing
 * shows in what an open popup offers. The tests read that through offered() and then check that
 * the shared queries are whole again.
 */
#include "platform/widgets/AddressCascade.h"

#include "platform/dataset/DataSource.h"
#include "platform/widgets/DBLookupCombo.h"
#include "support/LayerFixture.h"

#include <gtest/gtest.h>

namespace
{

using layer_test::LayerFixture;

// Two provinces with their districts and tambons, and one person's two
// addresses (registered and current) as the student screen keeps them.
QStringList addressSchema()
{
    // The keys nest: tambon 100201 lies in district 1002, which lies in province 10. District 2003
    // has no tambons, which gives an empty lower list, and the address row starts with its six
    // place columns NULL, so no look-up has a choice yet.
    return {
        QStringLiteral("CREATE TABLE Province (ProvinceID TINYINT PRIMARY KEY, ProvinceName VARCHAR(60))"),
        QStringLiteral("CREATE TABLE District (DistrictID SMALLINT PRIMARY KEY, DistrictName VARCHAR(60), "
                       "ProvinceID TINYINT)"),
        QStringLiteral("CREATE TABLE Tambon (TambonID INTEGER PRIMARY KEY, TambonName VARCHAR(60), "
                       "DistrictID SMALLINT)"),
        QStringLiteral("CREATE TABLE Address (PersonID INTEGER PRIMARY KEY, RProvinceID TINYINT, "
                       "RDistrictID SMALLINT, RTambonID INTEGER, ProvinceID TINYINT, DistrictID SMALLINT, "
                       "TambonID INTEGER)"),
        QStringLiteral("INSERT INTO Province VALUES (10, 'กรุงเทพมหานคร'), (20, 'ชลบุรี')"),
        QStringLiteral("INSERT INTO District VALUES (1001, 'พระนคร', 10), (1002, 'ดุสิต', 10), "
                       "(2001, 'เมืองชลบุรี', 20), (2002, 'บางละมุง', 20), (2003, 'ศรีราชา', 20)"),
        QStringLiteral("INSERT INTO Tambon VALUES (100101, 'พระบรมมหาราชวัง', 1001), "
                       "(100102, 'วังบูรพาภิรมย์', 1001), (100201, 'ดุสิต', 1002), "
                       "(200101, 'บางปลาสร้อย', 2001), (200201, 'หนองปรือ', 2002)"),
        QStringLiteral("INSERT INTO Address (PersonID) VALUES (1)"),
    };
}

// One address's three look-ups on the address row.
struct AddressLookups {
    DBLookupCombo province, district, tambon;
};

class AddressCascadeTest : public LayerFixture
{
  protected:
    void SetUp() override
    {
        LayerFixture::SetUp();
        layer_test::runPlain(path, addressSchema());
        address = open(QStringLiteral("SELECT * FROM Address"));
        provinces = open(QStringLiteral("SELECT * FROM Province ORDER BY ProvinceID"));
        districts = open(QStringLiteral("SELECT * FROM District ORDER BY DistrictID"));
        tambons = open(QStringLiteral("SELECT * FROM Tambon ORDER BY TambonID"));
        addressSource = std::make_unique<DataSource>(address.get());
        provinceSource = std::make_unique<DataSource>(provinces.get());
        districtSource = std::make_unique<DataSource>(districts.get());
        tambonSource = std::make_unique<DataSource>(tambons.get());
        bindLookups(registered, QStringLiteral("R"));
        bindLookups(current, QString());
    }

    // The registered address's columns start with "R"; both share the lists.
    void bindLookups(AddressLookups &lookups, const QString &prefix)
    {
        const auto bindOne = [&](DBLookupCombo &lookup, DataSource *list, const char *key, const char *name) {
            lookup.setListSource(list);
            lookup.setKeyField(QLatin1String(key));
            lookup.setListFields({QLatin1String(name)});
            lookup.setImmediatePost(true);
            lookup.setDataSource(addressSource.get());
            // With prefix R the key ProvinceID is stored in RProvinceID, while the list is still
            // searched by ProvinceID; so one list can serve two columns of the row.
            lookup.setDataField(prefix + QLatin1String(key));
        };
        bindOne(lookups.province, provinceSource.get(), "ProvinceID", "ProvinceName");
        bindOne(lookups.district, districtSource.get(), "DistrictID", "DistrictName");
        bindOne(lookups.tambon, tambonSource.get(), "TambonID", "TambonName");
        AddressCascade::bind(&lookups.province, &lookups.district, &lookups.tambon);
    }

    // The keys a look-up offers while it is dropped down; the list is closed after.
    static QList<int> offered(DBLookupCombo &lookup)
    {
        // The keys are read between showPopup and hidePopup because the narrowing holds only in
        // that span.
        lookup.showPopup();
        QList<int> keys;
        for (int i = 0; i < lookup.count(); ++i)
            keys << lookup.itemData(i).toInt();
        lookup.hidePopup();
        return keys;
    }

    // Members are destroyed in reverse order: the look-ups first, then the sources they were given
    // as raw pointers, then the queries behind those. Keep this order when adding members.
    std::unique_ptr<Query> address, provinces, districts, tambons;
    std::unique_ptr<DataSource> addressSource, provinceSource, districtSource, tambonSource;
    AddressLookups registered, current;
};

const QList<int> AllDistricts = {1001, 1002, 2001, 2002, 2003};
const QList<int> AllTambons = {100101, 100102, 100201, 200101, 200201};

} // namespace

TEST_F(AddressCascadeTest, LowerListsOfferWhatLiesUnderTheChoiceAbove)
{
    // With nothing chosen the list is whole, so this proves that itemData carries the key; without
    // that the comparisons below would mean nothing, hence an ASSERT.
    ASSERT_EQ(offered(current.district), AllDistricts) << "the list holds keys as its entries' data";
    struct Case {
        const char *name;
        QVariant province, district;
        QList<int> districts, tambons;
    };
    // The district list depends on the province alone and the tambon list on the district alone:
    // province 10 with district 2001 offers 1001 and 1002, yet tambon 200101 from province 20. A
    // known district without tambons gives an empty list, whereas no choice, or province 99 that
    // the list lacks, gives the whole one.
    const Case cases[] = {
        {"nothing chosen", {}, {}, AllDistricts, AllTambons},
        {"a province", 20, {}, {2001, 2002, 2003}, AllTambons},
        {"a province and a district", 10, 1001, {1001, 1002}, {100101, 100102}},
        {"a district without tambons", 20, 2003, {2001, 2002, 2003}, {}},
        {"a district of another province", 10, 2001, {1001, 1002}, {200101}},
        {"a province the list does not hold", 99, {}, AllDistricts, AllTambons},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one row, so each sets both keys; a null key takes away what the case
        // before it chose.
        current.province.selectKey(c.province);
        current.district.selectKey(c.district);
        EXPECT_EQ(offered(current.district), c.districts);
        EXPECT_EQ(offered(current.tambon), c.tambons);
        EXPECT_FALSE(districts->filtered()) << "whole again once closed";
        EXPECT_FALSE(tambons->filtered());
        EXPECT_EQ(districts->recordCount(), AllDistricts.size());
        EXPECT_EQ(tambons->recordCount(), AllTambons.size());
    }
}

TEST_F(AddressCascadeTest, EachAddressFollowsItsOwnChoicesAndChoosingClearsNothing)
{
    registered.province.selectKey(20);
    registered.district.selectKey(2002);
    registered.tambon.selectKey(200201);
    current.province.selectKey(10);

    // A new province leaves the district and tambon below it as they were.
    registered.province.selectKey(10);
    // Both fields still hold keys under province 20 although the row now says 10: the cascade
    // limits what is offered and leaves stored keys alone.
    EXPECT_EQ(address->fieldByName(QStringLiteral("RDistrictID"))->asInteger(), 2002);
    EXPECT_EQ(address->fieldByName(QStringLiteral("RTambonID"))->asInteger(), 200201);
    EXPECT_EQ(registered.district.displayText(), QStringLiteral("บางละมุง"));

    registered.province.selectKey(20);
    // The two sets open the same district query one after the other, and each popup filters it by
    // its own province, 20 here and 10 for the current address.
    EXPECT_EQ(offered(registered.district), (QList<int>{2001, 2002, 2003}));
    EXPECT_EQ(offered(current.district), (QList<int>{1001, 1002}));
    EXPECT_EQ(offered(registered.tambon), (QList<int>{200201}));
    EXPECT_EQ(offered(current.tambon), AllTambons) << "no current district chosen";

    // A choice made from a narrowed list keeps its name once the list is whole.
    current.district.showPopup();
    current.district.selectKey(1002);
    current.district.hidePopup();
    EXPECT_EQ(current.district.displayText(), QStringLiteral("ดุสิต"));
    EXPECT_EQ(registered.district.displayText(), QStringLiteral("บางละมุง"));
    // Both addresses live in one row, so a single post stores all six columns; the current tambon
    // was not chosen and stays NULL.
    address->post();
    EXPECT_EQ(
        one(QStringLiteral("SELECT RProvinceID, RDistrictID, RTambonID, ProvinceID, DistrictID, TambonID "
                           "FROM Address")),
        QStringLiteral("20|2002|200201|10|1002|NULL"));
}
