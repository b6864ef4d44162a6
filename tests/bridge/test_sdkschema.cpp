#include "bridge/clrhost.h"
#include "tests/bridge/schematable.h"
#include "tests/bridge/standinsdk.h"

#include <gtest/gtest.h>

#include <map>

using namespace kv;

// The stand-in SDK is compiled from C# that the generator writes from the schema; these tests
// hold the compiled assembly to the schema by reflection, and the generated proxies to the types
// they name.

namespace {

class SdkSchemaTest : public StandInSdkTest {};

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

} // namespace

TEST_F(SdkSchemaTest, TheStandInDeclaresExactlyTheSchemasClasses) {
    ASSERT_FALSE(schemaClasses().empty());
    for (const SchemaClass& c : schemaClasses()) {
        SCOPED_TRACE(c.name);
        const ClrTypeInfo type = ClrHost::describeType("SDK.DataModel." + c.name);
        EXPECT_EQ(type.baseTypeName, c.base.empty() ? "System.Object" : "SDK.DataModel." + c.base);
        EXPECT_TRUE(type.hasPublicParameterlessConstructor);
        EXPECT_FALSE(type.isAbstract);

        std::map<std::string, ClrPropertyInfo> declared;
        for (const ClrPropertyInfo& p : type.properties)
            declared[p.name] = p;
        EXPECT_EQ(declared.size(), c.properties.size());
        for (const SchemaProperty& p : c.properties) {
            SCOPED_TRACE(p.name);
            ASSERT_EQ(declared.count(p.name), 1u) << "missing from the stand-in";
            EXPECT_EQ(declared[p.name].typeName, dotNetType(p));
            EXPECT_TRUE(declared[p.name].canRead);
            EXPECT_TRUE(declared[p.name].canWrite);
        }
    }
}

TEST_F(SdkSchemaTest, TheFiveExaminationKindsDeriveFromTheGeneralExamination) {
    for (const char* kind : {"BloodPressureVO", "Height_WeightVO", "PulseVO", "VitalSignsVO", "Waist_HipVO"})
        EXPECT_EQ(ClrHost::describeType(std::string("SDK.DataModel.") + kind).baseTypeName,
                  "SDK.DataModel.PhysicalExamVO")
            << kind;
}

TEST_F(SdkSchemaTest, EveryProxyMakesAnObjectOfItsOwnType) {
    for (const SchemaClass& c : schemaClasses())
        EXPECT_EQ(c.proxyTypeName(), "SDK.DataModel." + c.name);
    ASSERT_FALSE(schemaArrays().empty());
    for (const SchemaArray& a : schemaArrays())
        EXPECT_EQ(a.proxyTypeName(), "SDK.DataModel." + a.element + "[]");
}
