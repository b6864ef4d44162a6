/*
 * Exercises the generated C++ proxy classes over .NET objects hosted by ClrHost. Create makes a
 * .NET object and wraps it; getters and setters forward to its properties, and
 * Get_DefaultInterface exposes the underlying ClrObject, so tests can compare what .NET holds with
 * what the proxy reads. The tests pin down several behaviours: how each property kind maps absent
 * values, that getters hand out fresh proxies over the parent's own object, and that children
 * outlive their proxies across garbage collection. They also cover nil rejection, shared arrays
 * and lists, casting by .NET type, host errors reaching C++ callers, and use from another thread.
 * All of it relies on the SDK loaded by the StandInSdkTest fixture.
 */
#include "bridge/clrhost.h"
#include "bridge/proxies/sdkproxies.h"
#include "tests/bridge/probeproxies.h"
#include "tests/bridge/standinsdk.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>

using namespace kv;

namespace {

// Adds nothing of its own; StandInSdkTest's setup provides the loaded SDK that every Create below
// needs.
class ProxyFrameTest : public StandInSdkTest {};

// Returns a new coded text with its Value already set. Its .NET object lives as long as some proxy
// or parent refers to it.
IDO_CODED_TEXT codedText(const std::u16string& value) {
    const auto code = TDO_CODED_TEXT::Create();
    code->Set_Value(value);
    return code;
}

// Passes only if make throws EClrArgumentNullException whose message names the given parameter. A
// normal return records a failure, and any other exception escapes and fails the test.
void expectNullArgument(const std::function<void()>& make, const std::string& parameter) {
    try {
        make();
        ADD_FAILURE() << "a nil object was wrapped";
    } catch (const EClrArgumentNullException& e) {
        EXPECT_EQ(std::string(e.what()), "Value cannot be null. Parameter name: " + parameter);
    }
}

} // namespace

// Object, array, list and namespace properties read as nullptr, nullable values as nullopt, and
// text as an empty string.
TEST_F(ProxyFrameTest, NewObjectReadsEveryUnsetPropertyAsAbsent) {
    const auto probe = TAccessorProbeVO::Create();
    EXPECT_EQ(probe->Get_Code(), nullptr);
    EXPECT_EQ(probe->Get_Codes(), nullptr);
    EXPECT_EQ(probe->Get_Exams(), nullptr);
    EXPECT_EQ(probe->Get_Credentials(), nullptr);
    EXPECT_EQ(probe->Get_Data(), nullptr);
    EXPECT_EQ(probe->Get_xmlns(), nullptr);
    EXPECT_EQ(probe->Get_Flag(), std::nullopt);
    EXPECT_EQ(probe->Get_Ratio(), std::nullopt);
    EXPECT_EQ(probe->Get_When(), std::nullopt);
    EXPECT_EQ(probe->Get_Label(), u"");
    // Plain integers and date-times are never null: .NET's defaults, 0 and DateTime.MinValue (OLE 0).
    EXPECT_EQ(probe->Get_Count(), 0);
    EXPECT_EQ(probe->Get_Stamp(), 0.0);
}

TEST_F(ProxyFrameTest, EveryKindRoundTripsThroughDotNet) {
    const auto probe = TAccessorProbeVO::Create();
    // Reading back through net checks that each value reached the .NET object, not only the proxy.
    const ClrObject net = probe->Get_DefaultInterface();

    probe->Set_Label(u"ویزیت اول");
    EXPECT_EQ(probe->Get_Label(), u"ویزیت اول");
    EXPECT_EQ(net.getProperty("Label").toText(), u"ویزیت اول");

    // Zero, a negative and both int32 extremes pass through unchanged.
    for (int32_t count : {-5, 0, INT32_MAX, INT32_MIN}) {
        probe->Set_Count(count);
        EXPECT_EQ(probe->Get_Count(), count);
    }
    // TDateTime is an OLE day count: a fractional day, a negative value and a whole day each read
    // back equal.
    for (TDateTime stamp : {44259.5625, -1.25, 2.0}) {
        probe->Set_Stamp(stamp);
        EXPECT_DOUBLE_EQ(probe->Get_Stamp(), stamp);
    }
    // Stamp was last set to 2.0. OLE day 0 is 1899-12-30, so two days later .NET sees 1900-01-01
    // at midnight.
    EXPECT_EQ(ClrObject::invokeStatic("KvProbe.Calls", "Iso", {"System.DateTime"}, {net.getProperty("Stamp")})
                  .toText(),
              u"1900-01-01T00:00:00");

    // false and absent stay distinct after the round trip.
    for (const Nullable<bool>& flag : {Nullable<bool>(true), Nullable<bool>(false), Nullable<bool>()}) {
        probe->Set_Flag(flag);
        EXPECT_EQ(probe->Get_Flag(), flag);
    }
    // 0.0 and absent stay distinct.
    for (const Nullable<double>& ratio : {Nullable<double>(2.5), Nullable<double>(0.0), Nullable<double>()}) {
        probe->Set_Ratio(ratio);
        EXPECT_EQ(probe->Get_Ratio(), ratio);
    }
    for (const Nullable<TDateTime>& when : {Nullable<TDateTime>(44259.5), Nullable<TDateTime>()}) {
        probe->Set_When(when);
        EXPECT_EQ(probe->Get_When(), when);
    }

    const auto bytes = TClrByteArray::Create({1, 2, 3});
    probe->Set_Data(bytes);
    EXPECT_EQ(probe->Get_Data()->ToBytes(), (std::vector<uint8_t>{1, 2, 3}));
    // The getter wraps the very byte array that was set, not a copy.
    EXPECT_TRUE(probe->Get_Data()->GetDefaultInterface().sameObject(bytes->GetDefaultInterface()));
    probe->Set_Data(nullptr);
    EXPECT_EQ(probe->Get_Data(), nullptr);

    const auto namespaces = TClrXmlSerializerNamespaces::Create();
    namespaces->Add(u"", u"urn:message");
    probe->Set_xmlns(namespaces);
    namespaces->Add(u"x", u"urn:x"); // the parent holds the very object
    EXPECT_EQ(probe->Get_xmlns()->Count(), 2);
    probe->Set_xmlns(nullptr);
    EXPECT_EQ(probe->Get_xmlns(), nullptr);
}

// An empty text is stored as null in .NET, and null reads back as "", so an empty label and an
// unset one look the same from C++.
TEST_F(ProxyFrameTest, AnEmptyTextIsSentAsNull) {
    const auto probe = TAccessorProbeVO::Create();
    probe->Set_Label(u"x");
    probe->Set_Label(u"");
    EXPECT_TRUE(probe->Get_DefaultInterface().getProperty("Label").isNull());
    EXPECT_EQ(probe->Get_Label(), u"");
}

// Each getter call builds a new proxy, so the pointers differ, but all of them wrap the one child
// object held by the parent.
TEST_F(ProxyFrameTest, ObjectGettersGiveNewProxiesOverTheParentsObject) {
    const auto codeable = TDO_CODEABLE_CONCEPT::Create();
    // Set a new, empty child and fill it through what the getter hands out.
    codeable->Set_Coding(TDO_CODED_TEXT::Create());
    const IDO_CODED_TEXT first = codeable->Get_Coding();
    const IDO_CODED_TEXT second = codeable->Get_Coding();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    first->Set_Value(u"A01");
    EXPECT_EQ(second->Get_Value(), u"A01");
    EXPECT_EQ(codeable->Get_Coding()->Get_Value(), u"A01");
    EXPECT_TRUE(first->Get_DefaultInterface().sameObject(second->Get_DefaultInterface()));

    codeable->Set_Coding(nullptr);
    EXPECT_EQ(codeable->Get_Coding(), nullptr);
    EXPECT_EQ(first->Get_Value(), u"A01"); // the released child lives on while a proxy holds it
}

TEST_F(ProxyFrameTest, ParentKeepsAChildWhoseProxyWasReleased) {
    const auto ordinal = TDO_ORDINAL::Create();
    const auto other = TDO_ORDINAL::Create();
    {
        const auto symbol = codedText(u"severe");
        ordinal->Set_Symbol(symbol);
        other->Set_Symbol(symbol); // one object, shared by two parents
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 1000; ++j)
            TDO_CODED_TEXT::Create();
        ClrHost::collectGarbage();
    }
    EXPECT_EQ(ordinal->Get_Symbol()->Get_Value(), u"severe");
    ordinal->Get_Symbol()->Set_Value(u"mild");
    EXPECT_EQ(other->Get_Symbol()->Get_Value(), u"mild");
}

// Wrapping an empty ClrObject or ClrValue throws at construction. The parameter name is AIntf or
// dotNetObject depending on the constructor.
TEST_F(ProxyFrameTest, WrappingConstructorsRefuseNil) {
    expectNullArgument([] { TDO_IDENTIFIER::Create(ClrObject()); }, "AIntf");
    expectNullArgument([] { TPhysicalExamVO{ClrValue()}; }, "dotNetObject");
    expectNullArgument([] { TDO_IDENTIFIERArray::Create(ClrObject()); }, "AIntf");
    expectNullArgument([] { TClrGenericList<ICredentialsVO>{ClrObject()}; }, "AIntf");
}

// The property stores the array itself. An item set after Set_Codes appears in the read-back, and
// an element never set reads as nullptr.
TEST_F(ProxyFrameTest, ArrayPropertiesHoldTheArrayItself) {
    const auto probe = TAccessorProbeVO::Create();
    const auto codes = TDO_CODED_TEXTArray::Create(2);
    probe->Set_Codes(codes);
    codes->SetItem(1, codedText(u"stored later"));
    const IDO_CODED_TEXTArray read = probe->Get_Codes();
    ASSERT_NE(read, nullptr);
    EXPECT_NE(read, codes);
    EXPECT_EQ(read->GetLength_(), 2);
    EXPECT_EQ(read->GetItem(0), nullptr);
    EXPECT_EQ(read->GetItem(1)->Get_Value(), u"stored later");
    probe->Set_Codes(nullptr);
    EXPECT_EQ(probe->Get_Codes(), nullptr);
}

// The list is put in from the .NET side: KvProbe.Calls.Credentials(3) yields items named
// "credential 0" to "credential 2".
TEST_F(ProxyFrameTest, ListPropertiesAreBoundToTheDotNetList) {
    const auto probe = TAccessorProbeVO::Create();
    EXPECT_EQ(probe->Get_Credentials(), nullptr);

    const ClrObject three =
        ClrObject::invokeStatic("KvProbe.Calls", "Credentials", {"System.Int32"}, {3}).toObject();
    probe->Get_DefaultInterface().setProperty("Credentials", ClrValue(three));
    const IList<ICredentialsVO> list = probe->Get_Credentials();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(list->GetItem(i)->Get_Credential()->Get_Value(),
                  u"credential " + std::u16string(1, u'0' + i));
    // An index past the end surfaces as .NET's out-of-range exception.
    EXPECT_THROW(list->GetItem(3), EClrArgumentOutOfRangeException);

    const auto added = TCredentialsVO::Create();
    list->Add(added);
    // Add through the proxy changes the .NET list directly, taking its count from 3 to 4.
    EXPECT_EQ(three.getProperty("Count").toInteger(), 4);
    EXPECT_TRUE(
        three.invoke("get_Item", {"System.Int32"}, {3}).toObject().sameObject(added->Get_DefaultInterface()));

    // Items are found by the .NET object they wrap, whichever proxy stands for it.
    EXPECT_EQ(list->IndexOf(added), 3);
    // Remove returns the index it removed from, or -1 when the item is absent. Removing index 1
    // shifts "credential 2" into that slot.
    EXPECT_EQ(list->Remove(list->GetItem(1)), 1);
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(list->GetItem(1)->Get_Credential()->Get_Value(), u"credential 2");
    EXPECT_EQ(list->Remove(TCredentialsVO::Create()), -1);

    // Setting one provider's list into another makes both share it.
    const auto other = TAccessorProbeVO::Create();
    // Both probes now hold one .NET list, so deleting item 0 through other takes probe's count
    // from 3 to 2.
    other->Set_Credentials(list);
    other->Get_Credentials()->Delete(0);
    EXPECT_EQ(probe->Get_Credentials()->Count(), 2);
    other->Set_Credentials(nullptr);
    EXPECT_EQ(other->Get_Credentials(), nullptr);
}

// Create makes an empty .NET list; null items are accepted and counted.
TEST_F(ProxyFrameTest, NewListsAndForeignLists) {
    const auto list = TClrGenericList<ICredentialsVO>::Create();
    EXPECT_EQ(list->Count(), 0);
    list->Add(TCredentialsVO::Create());
    list->Add(nullptr);
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(list->GetItem(1), nullptr);
    list->Clear();
    EXPECT_EQ(list->Count(), 0);

    const ClrObject dates = ClrObject::createGenericList("SDK.DataModel.DO_DATE");
    // Wrapping a list of another element type, or an object that is no list, throws at
    // construction.
    EXPECT_THROW(TClrGenericList<ICredentialsVO>{dates}, EClrInvalidCastException);
    EXPECT_THROW(TClrGenericList<ICredentialsVO>{TDO_DATE::Create()->Get_DefaultInterface()},
                 EClrInvalidCastException);
}

// GetType and IsType consult the .NET object's type, base classes included, not the C++ proxy
// class.
TEST_F(ProxyFrameTest, ProxiesStandForTheirObjectUnderOtherClasses) {
    const auto pulse = TPulseVO::Create();
    pulse->Set_ClinicalDescription(u"regular");
    const IPhysicalExamVO exam = pulse; // through the interface the kind inherits
    EXPECT_EQ(exam->GetType(), "SDK.DataModel.PulseVO");
    EXPECT_TRUE(exam->IsType<TPulseVO>());
    EXPECT_TRUE(exam->IsType<TPhysicalExamVO>());
    EXPECT_FALSE(exam->IsType<TBloodPressureVO>());

    const auto plain = TPhysicalExamVO::Create(pulse->Get_DefaultInterface());
    // TryCast and Cast check the .NET type and build a proxy of the asked class. TryCast gives
    // nullptr on a mismatch, and Cast throws.
    EXPECT_EQ(std::dynamic_pointer_cast<TPulseVO>(plain), nullptr); // a plain proxy offers no kind
    EXPECT_EQ(plain->TryCast<TPulseVO>()->Get_ClinicalDescription(), u"regular");
    EXPECT_EQ(plain->TryCast<TBloodPressureVO>(), nullptr);
    EXPECT_THROW(plain->Cast<TBloodPressureVO>(), EClrInvalidCastException);

    // AsVariant hands the .NET object over as System.Object; a proxy built from that variant wraps
    // the same object.
    EXPECT_EQ(ClrObject::invokeStatic("KvProbe.Calls", "Describe", {"System.Object"}, {pulse->AsVariant()})
                  .toText(),
              u"Object:SDK.DataModel.PulseVO");
    const TPhysicalExamVO fromVariant(pulse->AsVariant());
    EXPECT_TRUE(fromVariant.Get_DefaultInterface().sameObject(pulse->Get_DefaultInterface()));
}

// Each class's Create makes an object of exactly its own type, the base class included.
TEST_F(ProxyFrameTest, ExaminationKindsMakeObjectsOfTheirOwnType) {
    struct Case {
        std::function<IPhysicalExamVO()> make;
        const char* type;
    };
    for (const Case& c : {Case{[] { return TBloodPressureVO::Create(); }, "SDK.DataModel.BloodPressureVO"},
                          Case{[] { return THeight_WeightVO::Create(); }, "SDK.DataModel.Height_WeightVO"},
                          Case{[] { return TPulseVO::Create(); }, "SDK.DataModel.PulseVO"},
                          Case{[] { return TVitalSignsVO::Create(); }, "SDK.DataModel.VitalSignsVO"},
                          Case{[] { return TWaist_HipVO::Create(); }, "SDK.DataModel.Waist_HipVO"},
                          Case{[] { return TPhysicalExamVO::Create(); }, "SDK.DataModel.PhysicalExamVO"}}) {
        EXPECT_EQ(c.make()->GetType(), c.type);
    }
}

// The date is set through the base interface and read through the derived proxy, and the time the
// other way round. Both reach one .NET property.
TEST_F(ProxyFrameTest, ObservationMomentIsOnePropertyWhicheverInterfaceSetsIt) {
    const auto pulse = TPulseVO::Create();
    const IPhysicalExamVO exam = pulse;
    const auto date = TDO_DATE::Create();
    date->Set_Year(1402);
    exam->Set_ObservationDate(date);
    EXPECT_EQ(pulse->Get_ObservationDate()->Get_Year(), 1402);
    pulse->Set_ObservationTime(TDO_TIME::Create());
    pulse->Get_ObservationTime()->Set_Hour(9);
    EXPECT_EQ(exam->Get_ObservationTime()->Get_Hour(), 9);

    pulse->Set_Is_Pulse_Present(false);
    EXPECT_EQ(pulse->Get_Is_Pulse_Present(), Nullable<bool>(false));
    pulse->Set_Is_Pulse_Present(std::nullopt);
    EXPECT_EQ(pulse->Get_Is_Pulse_Present(), std::nullopt);
}

// The wrapping constructor does not check the .NET type. The mismatch surfaces at the first
// property access, as EClrException carrying .NET's message.
TEST_F(ProxyFrameTest, HostErrorsReachTheCaller) {
    // A proxy over an object of another type finds none of its properties.
    const auto wrong = TDO_IDENTIFIER::Create(TDO_DATE::Create()->Get_DefaultInterface());
    try {
        wrong->Get_ID();
        FAIL();
    } catch (const EClrException& e) {
        EXPECT_EQ(std::string(e.what()), "Property 'ID' not found on type 'SDK.DataModel.DO_DATE'");
    }
    // A child of the wrong .NET type is refused by the parent's property, not stored.
    const auto codeable = TDO_CODEABLE_CONCEPT::Create();
    const auto posing = TDO_CODED_TEXT::Create(TDO_DATE::Create()->Get_DefaultInterface());
    // The parent's setter rejects the child before storing anything, so Coding stays null.
    EXPECT_THROW(codeable->Set_Coding(posing), EClrInvalidCastException);
    EXPECT_EQ(codeable->Get_Coding(), nullptr);
}

// The worker both makes its own proxy and uses one made on the main thread. join precedes the
// checks, so seen and the new value are complete when read.
TEST_F(ProxyFrameTest, ProxiesWorkOnAnyThread) {
    const auto shared = codedText(u"main");
    std::u16string seen;
    std::thread worker([&] {
        const auto own = codedText(u"worker");
        seen = shared->Get_Value() + u"/" + own->Get_Value();
        shared->Set_Value(u"changed");
    });
    worker.join();
    EXPECT_EQ(seen, u"main/worker");
    EXPECT_EQ(shared->Get_Value(), u"changed");
}
