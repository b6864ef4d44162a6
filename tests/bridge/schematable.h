#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kv {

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
    std::vector<SchemaProperty> properties;
    std::function<std::string()> proxyTypeName; // the .NET type of a new object of the class's proxy
};

struct SchemaArray {
    std::string element;
    std::function<std::string()> proxyTypeName; // the .NET type of a new array of the array proxy
};

const std::vector<SchemaClass>& schemaClasses();
const std::vector<SchemaArray>& schemaArrays();

} // namespace kv
