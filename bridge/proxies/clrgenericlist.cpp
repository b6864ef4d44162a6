/*
 * Backs the list proxy with calls on a .NET generic list. Construction refuses a null list, reads
 * the list's own element type once and checks it against the requested type with
 * ClrHost::isAssignable. After that, every count, read, write, add and remove is an invoke on the
 * held .NET object. The stored element type name is passed as the parameter type for set_Item and
 * Add, so the invoked method is named with the list's own signature. Each index-taking method
 * first reads a fresh Count, so each range check costs one extra call into the runtime.
 */
#include "bridge/proxies/clrgenericlist.h"

#include "bridge/clrhost.h"

namespace kv {
namespace {

// Runs inside the member initialiser, before genericListElementTypeName is called on m_list, so a
// null list fails as argument-null naming "AIntf".
ClrObject boundList(const ClrObject& list) {
    if (list.isNull())
        throw EClrArgumentNullException::forParameter("AIntf");
    return list;
}

} // namespace

TClrGenericListBase::TClrGenericListBase(const ClrObject& AIntf, std::string_view elementTypeName)
    : m_list(boundList(AIntf)), m_elementTypeName(m_list.genericListElementTypeName()) {
    // isAssignable is given the requested type first and the list's own element type second. The
    // error message names the list's runtime type and the requested element type.
    if (!ClrHost::isAssignable(elementTypeName, m_elementTypeName))
        throw EClrInvalidCastException("Unable to cast object of type '" + m_list.typeName() +
                                           "' to a list of '" + std::string(elementTypeName) + "'",
                                       "System.InvalidCastException");
}

TClrGenericListBase::~TClrGenericListBase() = default;

int32_t TClrGenericListBase::Count() const {
    return m_list.getProperty("Count").toInteger();
}

void TClrGenericListBase::Delete(int32_t AIndex) {
    // The range is the list's size at this moment. With 3 items, index 3 or -1 throws before
    // RemoveAt is invoked.
    if (AIndex < 0 || AIndex >= Count())
        throw EClrArgumentOutOfRangeException();
    m_list.invoke("RemoveAt", {"System.Int32"}, {AIndex});
}

void TClrGenericListBase::Clear() {
    m_list.invoke("Clear");
}

ClrObject TClrGenericListBase::itemObject(int32_t AIndex) const {
    if (AIndex < 0 || AIndex >= Count())
        throw EClrArgumentOutOfRangeException();
    return m_list.invoke("get_Item", {"System.Int32"}, {AIndex}).toObject();
}

void TClrGenericListBase::setItemObject(int32_t AIndex, const ClrObject& value) {
    if (AIndex < 0 || AIndex >= Count())
        throw EClrArgumentOutOfRangeException();
    m_list.invoke("set_Item", {"System.Int32", m_elementTypeName}, {AIndex, ClrValue(value)});
}

void TClrGenericListBase::addObject(const ClrObject& value) {
    m_list.invoke("Add", {m_elementTypeName}, {ClrValue(value)});
}

// Linear scan by object identity. Each step goes through itemObject, which reads Count again, so a
// search over n items makes about 2n runtime calls.
int32_t TClrGenericListBase::indexOfObject(const ClrObject& value) const {
    const int32_t count = Count();
    for (int32_t i = 0; i < count; ++i)
        if (itemObject(i).sameObject(value))
            return i;
    return -1;
}

// Only the first match is removed. When there is no match the list is left untouched and -1 is
// returned.
int32_t TClrGenericListBase::removeObject(const ClrObject& value) {
    const int32_t index = indexOfObject(value);
    if (index >= 0)
        m_list.invoke("RemoveAt", {"System.Int32"}, {index});
    return index;
}

ClrObject TClrGenericListBase::newList(std::string_view elementTypeName) {
    return ClrObject::createGenericList(elementTypeName);
}

} // namespace kv
