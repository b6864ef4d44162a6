#include "bridge/proxies/sdkproxies.h"
#include "tests/bridge/standinsdk.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

class BasicTypesTest : public StandInSdkTest {};

// A coded text proxy with the given code, passed to ValidateCode below.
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

} // namespace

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

    // Setting the ISO text leaves the year unset, and setting the year leaves the ISO text empty,
    // so neither is derived from the other.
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
    // nullopt clears the value, and the .NET property itself becomes null rather than zero.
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

    // The .NET property's kind depends on the class: integer for the ordinal, an object for the
    // quantities and text for the other two. Each getter converts back to its own C++ type.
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
    // The empty text after "123" sets the .NET property to null, yet the getter turns null back
    // into the empty text.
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
    // invoke selects the method by the listed .NET parameter type names, and the object result is
    // wrapped by the Create that takes a .NET object.
    const auto status = TDO_CODED_TEXT::Create(service
                                                   .invoke("VerifyHIDStatus",
                                                           {"SDK.DataModel.DO_IDENTIFIER", "System.String"},
                                                           {hid->AsVariant(), u"0012345678"})
                                                   .toObject());
    EXPECT_EQ(status->Get_Value(), u"Unknown");
    EXPECT_EQ(status->Get_Terminology_id(), u"HIDStatus");
    EXPECT_TRUE(
        service.invoke("ValidateCode", {"SDK.DataModel.DO_CODED_TEXT"}, {codedText(u"X")->AsVariant()})
            .toBoolean());
    EXPECT_FALSE(service.invoke("ValidateCode", {"SDK.DataModel.DO_CODED_TEXT"}, {ClrValue()}).toBoolean());
}
