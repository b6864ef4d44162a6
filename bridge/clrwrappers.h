#pragma once

#include "bridge/clrvalue.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kv {

// The host's wrappers of the few .NET values that are neither value objects nor plain values.
// Each holds one GC handle; every read goes to the .NET object.

// A .NET byte array (System.Byte[]).
class TOLVANE_API TClrByteArray {
public:
    explicit TClrByteArray(const ClrObject& AIntf); // nil refused; anything but a byte[] is a type error
    static std::shared_ptr<TClrByteArray> Create(const std::vector<uint8_t>& bytes);

    ClrObject GetDefaultInterface() const { return m_array; }
    int32_t GetLength() const;
    uint8_t GetItem(int32_t index) const;
    void SetItem(int32_t index, uint8_t value);
    std::vector<uint8_t> ToBytes() const;

private:
    ClrObject m_array;
};
using IClrByteArray = std::shared_ptr<TClrByteArray>;

// A .NET string array (System.String[]); a null item reads as the empty text.
class TOLVANE_API TClrStringArray {
public:
    explicit TClrStringArray(const ClrObject& AIntf);
    static std::shared_ptr<TClrStringArray> Create(const std::vector<std::u16string>& items);

    ClrObject GetDefaultInterface() const { return m_array; }
    int32_t GetLength() const;
    std::u16string GetItem(int32_t index) const;
    std::vector<std::u16string> ToVector() const;

private:
    ClrObject m_array;
};
using IClrStringArray = std::shared_ptr<TClrStringArray>;

// The XML namespace declarations of a message (System.Xml.Serialization.XmlSerializerNamespaces).
// Prefixes and namespaces pass verbatim: the empty prefix is the default namespace.
class TOLVANE_API TClrXmlSerializerNamespaces {
public:
    explicit TClrXmlSerializerNamespaces(const ClrObject& AIntf);
    static std::shared_ptr<TClrXmlSerializerNamespaces> Create();

    ClrObject GetDefaultInterface() const { return m_namespaces; }
    void Add(const std::u16string& prefix, const std::u16string& ns);
    int32_t Count() const;
    // (prefix, namespace) pairs in the order .NET gives them.
    std::vector<std::pair<std::u16string, std::u16string>> ToArray() const;

private:
    ClrObject m_namespaces;
};
using IClrXmlSerializerNamespaces = std::shared_ptr<TClrXmlSerializerNamespaces>;

} // namespace kv
