/*
 * Holds the SDK assembly to the schema tables through ClrHost reflection, and the generated
 * proxies to the .NET types they name. SdkSchemaTest chooses the assembly in SetUp, before any
 * describeType call. exact() then decides whether counts must match the schema exactly or whether
 * extra members are tolerated. The helpers turn schema kinds into the type names reflection
 * reports and build signature strings used as map keys. SchemaRoundTripTest runs on the loaded SDK
 * and collects per-property failures from the tables' own roundTrip routines.
 */
#include "bridge/clrhost.h"
#include "tests/bridge/roundtrip.h"
#include "tests/bridge/schematable.h"
#include "tests/bridge/standinsdk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

using namespace kv;

// The stand-in SDK is compiled from C# that the generator writes from the schema; these tests
// hold the compiled assembly to the schema by reflection, and the generated proxies to the types
// they name. With KV_SDK_ASSEMBLY naming a real SDK assembly (an absolute path), the reflection
// checks run against that assembly instead, which may have members that the schema does not name.

namespace {

class SdkSchemaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An unset or empty variable both select the built-in assembly path.
        const char* real = std::getenv("KV_SDK_ASSEMBLY");
        m_real = real && *real;
        ClrHost::setSdkAssemblyPath(m_real ? real : KV_STANDIN_SDK);
    }
    // Strict mode: member counts must equal the schema's only when no external assembly is named.
    bool exact() const { return !m_real; }

private:
    bool m_real = false;
};

class SchemaRoundTripTest : public StandInSdkTest {};

// Maps a schema property to the name reflection reports. For example, kind "nullable" with type
// "Integer" gives System.Nullable<System.Int32>, and kind "list" of X gives
// System.Collections.Generic.List<SDK.DataModel.X>. An unknown kind records a failure and returns
// "", so the type comparison fails as well.
std::string dotNetType(const SchemaProperty& p) {
    static const std::map<std::string, std::string> plain = {
        {"text", "System.String"},
        {"integer", "System.Int32"},
        {"datetime", "System.DateTime"},
        {"bytes", "System.Byte[]"},
        {"namespaces", "System.Xml.Serialization.XmlSerializerNamespaces"}};
    static const std::map<std::string, std::string> nullable = {{"Integer", "System.Int32"},
                                                                {"Boolean", "System.Boolean"},
                                                                {"Double", "System.Double"},
                                                                {"TDateTime", "System.DateTime"}};
    if (plain.count(p.kind))
        return plain.at(p.kind);
    if (p.kind == "nullable")
        return "System.Nullable<" + nullable.at(p.type) + ">";
    if (p.kind == "object")
        return "SDK.DataModel." + p.type;
    if (p.kind == "array")
        return "SDK.DataModel." + p.type + "[]";
    if (p.kind == "list")
        return "System.Collections.Generic.List<SDK.DataModel." + p.type + ">";
    ADD_FAILURE() << "unknown kind " << p.kind;
    return {};
}

// Plain results map directly. Otherwise the result class is named under SDK.DataModel, with "[]"
// appended when the result is "array".
std::string resultType(const SchemaMethod& m) {
    static const std::map<std::string, std::string> plain = {{"text", "System.String"},
                                                             {"integer", "System.Int32"},
                                                             {"boolean", "System.Boolean"},
                                                             {"strings", "System.String[]"}};
    if (plain.count(m.result))
        return plain.at(m.result);
    return "SDK.DataModel." + m.resultClass + (m.result == "array" ? "[]" : "");
}

// For example, name "F" with System.String and System.Int32 gives "F(System.String,System.Int32)",
// with no spaces, so overloads get distinct keys.
std::string signature(const std::string& name, const std::vector<std::string>& types) {
    std::string text = name + "(";
    for (size_t i = 0; i < types.size(); ++i)
        text += (i ? "," : "") + types[i];
    return text + ")";
}

bool isProbeClass(const SchemaClass& c) {
    return c.name == "AccessorProbeVO"; // the tests' own, in the stand-in alone
}

} // namespace

TEST_F(SdkSchemaTest, TheAssemblyDeclaresTheSchemasClasses) {
    ASSERT_FALSE(schemaClasses().empty());
    for (const SchemaClass& c : schemaClasses()) {
        if (!exact() && isProbeClass(c))
            continue;
        SCOPED_TRACE(c.name);
        const ClrTypeInfo type = ClrHost::describeType("SDK.DataModel." + c.name);
        // An empty base in the schema means the class derives directly from System.Object.
        EXPECT_EQ(type.baseTypeName, c.base.empty() ? "System.Object" : "SDK.DataModel." + c.base);
        EXPECT_TRUE(type.hasPublicParameterlessConstructor);
        EXPECT_FALSE(type.isAbstract);

        std::map<std::string, ClrPropertyInfo> declared;
        for (const ClrPropertyInfo& p : type.properties)
            declared[p.name] = p;
        // A named assembly may declare properties the schema lacks, so only strict mode compares
        // the counts.
        if (exact())
            EXPECT_EQ(declared.size(), c.properties.size());
        for (const SchemaProperty& p : c.properties) {
            SCOPED_TRACE(p.name);
            // ASSERT, so the lookups below never add a default entry; a miss ends the whole test,
            // not just this class.
            ASSERT_EQ(declared.count(p.name), 1u) << "missing from the assembly";
            EXPECT_EQ(declared[p.name].typeName, dotNetType(p));
            EXPECT_TRUE(declared[p.name].canRead);
            EXPECT_TRUE(declared[p.name].canWrite);
        }
    }
}

TEST_F(SdkSchemaTest, TheServiceDeclaresTheSchemasMethods) {
    const ClrTypeInfo service = ClrHost::describeType("SDK.Service");
    EXPECT_TRUE(service.hasPublicParameterlessConstructor);
    // Keyed by signature, so overloads differing only in parameter types are kept apart.
    std::map<std::string, ClrMethodInfo> declared; // by signature
    for (const ClrMethodInfo& m : service.methods)
        declared[signature(m.name, m.parameterTypes)] = m;
    size_t instance = 0, statics = 0;
    for (const SchemaMethod& m : schemaMethods()) {
        const std::string wanted = signature(m.name, m.parameterTypes);
        SCOPED_TRACE(wanted);
        (m.isStatic ? statics : instance) += 1;
        ASSERT_EQ(declared.count(wanted), 1u) << "missing from the assembly";
        EXPECT_EQ(declared[wanted].isStatic, m.isStatic);
        EXPECT_EQ(declared[wanted].returnType, resultType(m));
    }
    EXPECT_EQ(instance, 57u);
    EXPECT_EQ(statics, 4u);
    if (exact())
        EXPECT_EQ(declared.size(), schemaMethods().size());
}

// The names that look misspelled reach the SDK as they are written.
TEST_F(SdkSchemaTest, OddSpellingsAreTheSdksOwn) {
    // Builds a name-to-type map of one class's properties, so presence is checked by exact,
    // case-sensitive name.
    auto properties = [](const std::string& type) {
        std::map<std::string, std::string> names;
        for (const ClrPropertyInfo& p : ClrHost::describeType("SDK.DataModel." + type).properties)
            names[p.name] = p.typeName;
        return names;
    };
    // Each pair shows two classes spelling one name differently, and both spellings must exist as
    // written.
    EXPECT_EQ(properties("ResultVO").count("patientUID"), 1u);
    EXPECT_EQ(properties("MessageIdentifierVO").count("PatientUID"), 1u);
    EXPECT_EQ(properties("InsuranceInquiryVO").count("Nationalcode"), 1u);
    EXPECT_EQ(properties("PersonInfoVO").count("NationalCode"), 1u);
    EXPECT_EQ(properties("PersonAppointmentVO").count("TrackingQeueID"), 1u);
    EXPECT_EQ(properties("ScheduleBlockVO").count("TrackingQueueID"), 1u);
    EXPECT_EQ(properties("PersonAppointmentVO").count("HealthcareFacillity"), 1u);
    EXPECT_EQ(properties("PersonInfoVO").count("JobDescribtion"), 1u);
    bool feedback = false;
    for (const ClrMethodInfo& m : ClrHost::describeType("SDK.Service").methods)
        feedback = feedback || m.name == "GetFeedbackPatienRecord";
    EXPECT_TRUE(feedback);
}

TEST_F(SdkSchemaTest, TheFiveExaminationKindsDeriveFromTheGeneralExamination) {
    for (const char* kind : {"BloodPressureVO", "Height_WeightVO", "PulseVO", "VitalSignsVO", "Waist_HipVO"})
        EXPECT_EQ(ClrHost::describeType(std::string("SDK.DataModel.") + kind).baseTypeName,
                  "SDK.DataModel.PhysicalExamVO")
            << kind;
}

// Each schema class and array reports the .NET type its proxy creates, and it must be the type it
// names.
TEST_F(SchemaRoundTripTest, EveryProxyMakesAnObjectOfItsOwnType) {
    for (const SchemaClass& c : schemaClasses())
        EXPECT_EQ(c.proxyTypeName(), "SDK.DataModel." + c.name);
    ASSERT_FALSE(schemaArrays().empty());
    for (const SchemaArray& a : schemaArrays())
        EXPECT_EQ(a.proxyTypeName(), "SDK.DataModel." + a.element + "[]");
}

// Every property of every class, set through its proxy's setter with each canonical value of its
// kind, reads back through its getter.
TEST_F(SchemaRoundTripTest, EveryPropertyOfEveryClassReadsBackWhatWasSet) {
    size_t properties = 0;
    for (const SchemaClass& c : schemaClasses()) {
        SCOPED_TRACE(c.name);
        RoundTripLog log;
        // roundTrip records failures in the log instead of asserting, so every property is tried
        // and each failure is reported under the class's trace.
        c.roundTrip(log);
        for (const std::string& failure : log.failures)
            ADD_FAILURE() << failure;
        properties += c.properties.size();
    }
    // A lower bound, so an empty or truncated table cannot pass by testing nothing.
    EXPECT_GT(properties, 500u);
}

TEST_F(SchemaRoundTripTest, EveryTypedArrayStoresAndReadsItsElements) {
    for (const SchemaArray& a : schemaArrays()) {
        SCOPED_TRACE(a.element);
        RoundTripLog log;
        a.roundTrip(log);
        for (const std::string& failure : log.failures)
            ADD_FAILURE() << failure;
    }
}
