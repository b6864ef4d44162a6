#pragma once

#include "bridge/proxies/clrbaseobject.h"

#include <memory>
#include <string>
#include <string_view>

namespace kv {

// The host's list object, bound to one .NET System.Collections.Generic.List of value objects.
// It keeps nothing of its own: counts and items are read from the .NET list each time, and items
// added or removed through it are added to or removed from that list. Items are found by the very
// .NET object they wrap.
class TOLVANE_API TClrGenericListBase {
public:
    // Binds to a .NET list whose elements are of `elementTypeName` (or a type derived from it);
    // a nil list is refused (argument-null, "AIntf").
    TClrGenericListBase(const ClrObject& AIntf, std::string_view elementTypeName);
    virtual ~TClrGenericListBase();

    TClrGenericListBase(const TClrGenericListBase&) = delete;
    TClrGenericListBase& operator=(const TClrGenericListBase&) = delete;

    // The .NET list this object is bound to.
    ClrObject ToGenericList() const { return m_list; }
    int32_t Count() const;
    void Delete(int32_t AIndex);
    void Clear();

protected:
    ClrObject itemObject(int32_t AIndex) const;
    void setItemObject(int32_t AIndex, const ClrObject& value);
    void addObject(const ClrObject& value);
    int32_t indexOfObject(const ClrObject& value) const;
    int32_t removeObject(const ClrObject& value);
    static ClrObject newList(std::string_view elementTypeName);

private:
    ClrObject m_list;
    std::string m_elementTypeName; // the .NET list's own element type, as its methods name it
};

// IList<Intf>: the list's items as proxies of Intf's class, a new proxy for every read.
template <class Intf> class TClrGenericList : public TClrGenericListBase {
public:
    using T = typename Intf::element_type;

    explicit TClrGenericList(const ClrObject& AIntf) : TClrGenericListBase(AIntf, T::DotNetTypeName) {}
    // A new, empty .NET list of T's type.
    static IList<Intf> Create() { return std::make_shared<TClrGenericList>(newList(T::DotNetTypeName)); }

    Intf GetItem(int32_t AIndex) const { return TClrBaseObject::CreateInstance<T>(itemObject(AIndex)); }
    void SetItem(int32_t AIndex, const Intf& AValue) { setItemObject(AIndex, defaultIntf(AValue.get())); }
    void Add(const Intf& AValue) { addObject(defaultIntf(AValue.get())); }
    int32_t IndexOf(const Intf& AValue) const { return indexOfObject(defaultIntf(AValue.get())); }
    bool Contains(const Intf& AValue) const { return IndexOf(AValue) >= 0; }
    // Removes the first item that wraps AValue's .NET object; its index, or -1.
    int32_t Remove(const Intf& AValue) { return removeObject(defaultIntf(AValue.get())); }
};

} // namespace kv
