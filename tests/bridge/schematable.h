#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kv {

struct RoundTripLog;

// The SDK schema as the generator read it (generated into schematable.cpp), for the tests that
// hold the stand-in assembly and the proxies to it.
struct SchemaProperty {
    std::string name;
    std::string kind; // text, integer, datetime, nullable, bytes, namespaces, object, array, list
    std::string type; // the nullable's base type or the class of an object, array or list; else empty
};

struct SchemaClass {
    std::string name;
    std::string base; // empty: derives from nothing of the SDK
    bool variantConstructor = false;
    bool defaultConstructor = true; // whether the proxy has one
    std::vector<SchemaProperty> properties;
    std::function<std::string()> proxyTypeName; // the .NET type of a new object of the class's proxy
    // Sets every property of a new object through the proxy's setters with the canonical values of
    // its kind and reads each back through its getter.
    std::function<void(RoundTripLog&)> roundTrip;
};

struct SchemaArray {
    std::string element;
    std::function<std::string()> proxyTypeName;   // the .NET type of a new array of the array proxy
    std::function<void(RoundTripLog&)> roundTrip; // stores an element and reads it back
};

// A method of the SDK's service class.
struct SchemaMethod {
    std::string name;
    bool isStatic = false;
    std::vector<std::string> parameterTypes; // .NET type names, in order
    std::string result;                      // text, integer, boolean, strings, object, array
    std::string resultClass;                 // of an object or array result
};

const std::vector<SchemaClass>& schemaClasses();
const std::vector<SchemaArray>& schemaArrays();
const std::vector<SchemaMethod>& schemaMethods();

} // namespace kv
