#include "bridge/proxies/sdkproxies.h"
#include "tests/bridge/standinsdk.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kv;

namespace {

class BasicTypesTest : public StandInSdkTest {};

IDO_CODED_TEXT codedText(const std::u16string& code) {
    const auto text = TDO_CODED_TEXT::Create();
    text->Set_Coded_string(code);
    return text;
}

IDO_QUANTITY quantity(double magnitude) {
    const auto q = TDO_QUANTITY::Create();
    q->Set_Magnitude(magnitude);
    return q;
}

// What a filled .NET object holds under one property name: a text, an integer, a double, or the
// .NET object of a child (compared by identity).
struct Held {
    const char* property;
    ClrValue value;
};

void expectHeld(const ClrObject& object, const std::vector<Held>& held) {
    for (const Held& h : held) {
        SCOPED_TRACE(h.property);
        const ClrValue actual = object.getProperty(h.property);
        ASSERT_EQ(actual.kind(), h.value.kind());
        switch (actual.kind()) {
        case ClrValue::Kind::Text:
            EXPECT_EQ(actual.toText(), h.value.toText());
            break;
        case ClrValue::Kind::Integer:
            EXPECT_EQ(actual.toInteger(), h.value.toInteger());
            break;
        case ClrValue::Kind::Double:
            EXPECT_EQ(actual.toDouble(), h.value.toDouble());
            break;
        case ClrValue::Kind::Object:
            EXPECT_TRUE(actual.toObject().sameObject(h.value.toObject()));
            break;
        default:
            break;
        }
    }
}

} // namespace

// Each class filled through its setters holds every value under the SDK's property name, and its
// getters read the same values back.
TEST_F(BasicTypesTest, SettersWriteTheSdkPropertiesAndGettersReadThemBack) {
    const auto coding = codedText(u"K02");
    const auto date = TDO_DATE::Create();
    const auto time = TDO_TIME::Create();
    const auto magnitude = quantity(12.5);

    struct Case {
        const char* name;
        std::function<ClrObject()> fillAndCheck; // fills, checks the getters, gives the .NET object
        std::vector<Held> held;
    };
    const std::vector<Case> cases = {
        {"DO_IDENTIFIER",
         [] {
             const auto id = TDO_IDENTIFIER::Create();
             id->Set_Assigner(u"MOH");
             id->Set_ID(u"0012345678");
             id->Set_Issuer(u"NCR");
             id->Set_Type(u"NationalCode");
             EXPECT_EQ(id->Get_Assigner() + id->Get_ID() + id->Get_Issuer() + id->Get_Type(),
                       u"MOH0012345678NCRNationalCode");
             return id->Get_DefaultInterface();
         },
         {{"Assigner", u"MOH"}, {"ID", u"0012345678"}, {"Issuer", u"NCR"}, {"Type", u"NationalCode"}}},
        {"DO_CODED_TEXT",
         [] {
             const auto text = TDO_CODED_TEXT::Create();
             text->Set_Coded_string(u"K02.1");
             text->Set_Terminology_id(u"ICD10");
             text->Set_Value(u"پوسیدگی عاج");
             EXPECT_EQ(text->Get_Coded_string() + text->Get_Terminology_id() + text->Get_Value(),
                       u"K02.1ICD10پوسیدگی عاج");
             return text->Get_DefaultInterface();
         },
         {{"Coded_string", u"K02.1"}, {"Terminology_id", u"ICD10"}, {"Value", u"پوسیدگی عاج"}}},
        {"DO_CODEABLE_CONCEPT",
         [&] {
             const auto codeable = TDO_CODEABLE_CONCEPT::Create();
             codeable->Set_Coding(coding);
             codeable->Set_Text(u"free text");
             EXPECT_EQ(codeable->Get_Coding()->Get_Coded_string(), u"K02");
             EXPECT_EQ(codeable->Get_Text(), u"free text");
             return codeable->Get_DefaultInterface();
         },
         {{"Coding", ClrValue(coding->Get_DefaultInterface())}, {"Text", u"free text"}}},
        {"DO_ORDINAL",
         [&] {
             const auto ordinal = TDO_ORDINAL::Create();
             ordinal->Set_Symbol(coding);
             ordinal->Set_Value(3);
             EXPECT_EQ(ordinal->Get_Symbol()->Get_Coded_string(), u"K02");
             EXPECT_EQ(ordinal->Get_Value(), 3);
             return ordinal->Get_DefaultInterface();
         },
         {{"Symbol", ClrValue(coding->Get_DefaultInterface())}, {"Value", 3}}},
        {"DO_QUANTITY",
         [] {
             const auto q = TDO_QUANTITY::Create();
             q->Set_Magnitude(36.6);
             q->Set_MagnitudeStatus(u"=");
             q->Set_Unit(u"Cel");
             EXPECT_EQ(q->Get_Magnitude(), 36.6);
             EXPECT_EQ(q->Get_MagnitudeStatus() + q->Get_Unit(), u"=Cel");
             return q->Get_DefaultInterface();
         },
         {{"Magnitude", 36.6}, {"MagnitudeStatus", u"="}, {"Unit", u"Cel"}}},
        {"DO_DATE",
         [] {
             const auto d = TDO_DATE::Create();
             d->Set_Year(1402);
             d->Set_Month(12);
             d->Set_Day(29);
             d->Set_ISOString(u"2024-03-19");
             EXPECT_EQ(*d->Get_Year() * 10000 + *d->Get_Month() * 100 + *d->Get_Day(), 14021229);
             EXPECT_EQ(d->Get_ISOString(), u"2024-03-19");
             return d->Get_DefaultInterface();
         },
         {{"Year", 1402}, {"Month", 12}, {"Day", 29}, {"ISOString", u"2024-03-19"}}},
        {"DO_TIME",
         [] {
             const auto t = TDO_TIME::Create();
             t->Set_Hour(23);
             t->Set_Minute(59);
             t->Set_Second(0);
             t->Set_ISOString(u"23:59:00");
             EXPECT_EQ(*t->Get_Hour() * 10000 + *t->Get_Minute() * 100 + *t->Get_Second(), 235900);
             EXPECT_EQ(t->Get_ISOString(), u"23:59:00");
             return t->Get_DefaultInterface();
         },
         {{"Hour", 23}, {"Minute", 59}, {"Second", 0}, {"ISOString", u"23:59:00"}}},
        {"DO_DATE_TIME",
         [] {
             const auto dt = TDO_DATE_TIME::Create();
             dt->Set_Year(2024);
             dt->Set_Month(3);
             dt->Set_Day(19);
             dt->Set_Hour(8);
             dt->Set_Minute(30);
             dt->Set_Second(15);
             dt->Set_ISOString(u"2024-03-19T08:30:15");
             EXPECT_EQ(dt->Get_Year(), 2024);
             EXPECT_EQ(dt->Get_Month(), 3);
             EXPECT_EQ(dt->Get_Day(), 19);
             EXPECT_EQ(dt->Get_Hour(), 8);
             EXPECT_EQ(dt->Get_Minute(), 30);
             EXPECT_EQ(dt->Get_Second(), 15);
             EXPECT_EQ(dt->Get_ISOString(), u"2024-03-19T08:30:15");
             return dt->Get_DefaultInterface();
         },
         {{"Year", 2024},
          {"Month", 3},
          {"Day", 19},
          {"Hour", 8},
          {"Minute", 30},
          {"Second", 15},
          {"ISOString", u"2024-03-19T08:30:15"}}},
        {"QuantitiesVO",
         [&] {
             const auto q = TQuantitiesVO::Create();
             q->Set_Name(coding);
             q->Set_Value(magnitude);
             EXPECT_EQ(q->Get_Name()->Get_Coded_string(), u"K02");
             EXPECT_EQ(q->Get_Value()->Get_Magnitude(), 12.5);
             return q->Get_DefaultInterface();
         },
         {{"Name", ClrValue(coding->Get_DefaultInterface())},
          {"Value", ClrValue(magnitude->Get_DefaultInterface())}}},
        {"UndefinedDataVO",
         [&] {
             const auto u = TUndefinedDataVO::Create();
             u->Set_Element(coding);
             u->Set_Value(u"extra");
             EXPECT_EQ(u->Get_Element()->Get_Coded_string(), u"K02");
             EXPECT_EQ(u->Get_Value(), u"extra");
             return u->Get_DefaultInterface();
         },
         {{"Element", ClrValue(coding->Get_DefaultInterface())}, {"Value", u"extra"}}},
        {"DateTimePointVO",
         [&] {
             const auto p = TDateTimePointVO::Create();
             p->Set_Point(coding);
             p->Set_PointDate(date);
             p->Set_PointTime(time);
             EXPECT_EQ(p->Get_Point()->Get_Coded_string(), u"K02");
             EXPECT_TRUE(p->Get_PointDate()->Get_DefaultInterface().sameObject(date->Get_DefaultInterface()));
             EXPECT_TRUE(p->Get_PointTime()->Get_DefaultInterface().sameObject(time->Get_DefaultInterface()));
             return p->Get_DefaultInterface();
         },
         {{"Point", ClrValue(coding->Get_DefaultInterface())},
          {"PointDate", ClrValue(date->Get_DefaultInterface())},
          {"PointTime", ClrValue(time->Get_DefaultInterface())}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ClrObject object = c.fillAndCheck();
        EXPECT_EQ(object.typeName(), std::string("SDK.DataModel.") + c.name);
        expectHeld(object, c.held);
    }
}

TEST_F(BasicTypesTest, UnsetPartsReadWithoutValueAndTheIsoTextIsSeparate) {
    const auto date = TDO_DATE::Create();
    const auto time = TDO_TIME::Create();
    const auto dateTime = TDO_DATE_TIME::Create();
    for (const auto& part :
         {date->Get_Day(), date->Get_Month(), date->Get_Year(), time->Get_Hour(), time->Get_Minute(),
          time->Get_Second(), dateTime->Get_Year(), dateTime->Get_Month(), dateTime->Get_Day(),
          dateTime->Get_Hour(), dateTime->Get_Minute(), dateTime->Get_Second()})
        EXPECT_EQ(part, std::nullopt);
    EXPECT_EQ(date->Get_ISOString(), u"");
    EXPECT_EQ(time->Get_ISOString(), u"");
    EXPECT_EQ(dateTime->Get_ISOString(), u"");

    date->Set_ISOString(u"2024-03-19");
    EXPECT_EQ(date->Get_Year(), std::nullopt);
    dateTime->Set_Year(2024);
    EXPECT_EQ(dateTime->Get_ISOString(), u"");
    // Zero is a value, not an absent part.
    time->Set_Hour(0);
    EXPECT_EQ(time->Get_Hour(), Nullable<int32_t>(0));
}

TEST_F(BasicTypesTest, MagnitudeCanBeClearedAgain) {
    const auto q = TDO_QUANTITY::Create();
    EXPECT_EQ(q->Get_Magnitude(), std::nullopt);
    q->Set_Magnitude(0.0);
    EXPECT_EQ(q->Get_Magnitude(), Nullable<double>(0.0));
    q->Set_Magnitude(std::nullopt);
    EXPECT_EQ(q->Get_Magnitude(), std::nullopt);
    EXPECT_TRUE(q->Get_DefaultInterface().getProperty("Magnitude").isNull());
}

TEST_F(BasicTypesTest, ValueIsConvertedByEachClassesOwnKind) {
    const auto ordinal = TDO_ORDINAL::Create();
    ordinal->Set_Value(2);
    const auto quantities = TQuantitiesVO::Create();
    quantities->Set_Value(quantity(4.0));
    const auto text = TDO_CODED_TEXT::Create();
    text->Set_Value(u"2");
    const auto undefined = TUndefinedDataVO::Create();
    undefined->Set_Value(u"4");

    EXPECT_EQ(ordinal->Get_DefaultInterface().getProperty("Value").kind(), ClrValue::Kind::Integer);
    EXPECT_EQ(quantities->Get_DefaultInterface().getProperty("Value").kind(), ClrValue::Kind::Object);
    EXPECT_EQ(text->Get_DefaultInterface().getProperty("Value").kind(), ClrValue::Kind::Text);
    EXPECT_EQ(undefined->Get_DefaultInterface().getProperty("Value").kind(), ClrValue::Kind::Text);
    EXPECT_EQ(ordinal->Get_Value(), 2);
    EXPECT_EQ(quantities->Get_Value()->Get_Magnitude(), 4.0);
    EXPECT_EQ(text->Get_Value(), u"2");
    EXPECT_EQ(undefined->Get_Value(), u"4");
}

TEST_F(BasicTypesTest, EmptyTextsReachTheSdkAsAbsent) {
    const auto id = TDO_IDENTIFIER::Create();
    id->Set_ID(u"123");
    id->Set_ID(u"");
    id->Set_Type(u"");
    EXPECT_TRUE(id->Get_DefaultInterface().getProperty("ID").isNull());
    EXPECT_TRUE(id->Get_DefaultInterface().getProperty("Type").isNull());
    EXPECT_EQ(id->Get_ID(), u"");
}

TEST_F(BasicTypesTest, ServiceAnswersAreWrappedInTheirProxies) {
    const ClrObject service = ClrObject::create("SDK.Service");
    const auto hid = TDO_IDENTIFIER::Create();
    hid->Set_ID(u"HID-1");
    const auto status = TDO_CODED_TEXT::Create(service
                                                   .invoke("VerifyHIDStatus",
                                                           {"SDK.DataModel.DO_IDENTIFIER", "System.String"},
                                                           {hid->AsVariant(), u"0012"})
                                                   .toObject());
    EXPECT_EQ(status->Get_Value(), u"national:0012");
    EXPECT_EQ(status->Get_Coded_string(), u"HID-1");
    EXPECT_TRUE(
        service.invoke("ValidateCode", {"SDK.DataModel.DO_CODED_TEXT"}, {codedText(u"X")->AsVariant()})
            .toBoolean());
    EXPECT_FALSE(service.invoke("ValidateCode", {"SDK.DataModel.DO_CODED_TEXT"}, {ClrValue()}).toBoolean());
}
