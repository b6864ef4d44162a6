/*
 * canonicalValues picks test values by the C++ type a getter returns. roundTrip sets each value
 * through a setter and compares the getter's result with sameValue. roundTripArray stores one
 * fresh element in a two-slot array and reads it back through a second proxy. Failures, thrown
 * ones included, go into a RoundTripLog as messages, so one run reports every failing property
 * rather than stopping at the first.
 */
#pragma once

// The round trip that the generated schema table runs for every property of every class and for
// every typed array: each value of the canonical list for the property's kind is set through the
// proxy's setter and must read back through its getter (objects, arrays and lists as the very
// .NET object that was set).

#include "bridge/proxies/sdkproxies.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace kv {

struct RoundTripLog {
    std::vector<std::string> failures;
    // Records a message only when ok is false; an empty failures list means every check passed.
    void expect(bool ok, const std::string& what) {
        if (!ok)
            failures.push_back(what);
    }
};

template <class T> struct IsSharedPtr : std::false_type {};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// A new object under proxy T: its default constructor, or for a class whose proxy has none, a
// new .NET object wrapped.
template <class T> std::shared_ptr<T> freshProxy() {
    // The requires-expression picks the zero-argument Create when the proxy has one. Otherwise a
    // new .NET object of the proxy's DotNetTypeName is created and wrapped.
    if constexpr (requires { T::Create(); })
        return T::Create();
    else
        return T::Create(ClrObject::create(T::DotNetTypeName));
}

template <class A> std::shared_ptr<A> arrayWithOneElement() {
    using E = typename A::Element::element_type;
    // Length 2 with only slot 0 filled, so slot 1 stays null.
    const auto array = A::Create(2);
    array->SetItem(0, freshProxy<E>());
    return array;
}

template <class V> std::vector<V> canonicalValues() {
    if constexpr (std::is_same_v<V, std::u16string>) {
        // Persian with a zero-width non-joiner, and the empty text, which .NET holds as null.
        return {u"\u0645\u06CC\u200C\u0634\u0648\u062F \u06F1\u06F2", u"plain", u""};
    } else if constexpr (std::is_same_v<V, int32_t>) {
        // INT32_MAX checks that the top of the range survives the trip.
        return {0, -7, INT32_MAX};
    } else if constexpr (std::is_same_v<V, TDateTime>) {
        // A fractional day, zero and a negative value.
        return {45000.25, 0.0, -1.5};
    } else if constexpr (std::is_same_v<V, Nullable<int32_t>>) {
        // Each nullable list ends in nullopt, so clearing a value that was set is tested too.
        return {0, 42, std::nullopt};
    } else if constexpr (std::is_same_v<V, Nullable<bool>>) {
        return {false, true, std::nullopt};
    } else if constexpr (std::is_same_v<V, Nullable<double>>) {
        return {0.0, 2.5, std::nullopt};
    } else if constexpr (std::is_same_v<V, IClrByteArray>) {
        // Every reference kind ends in nullptr, which checks that a cleared property reads back as
        // null.
        return {TClrByteArray::Create({0, 7, 255}), nullptr};
    } else if constexpr (std::is_same_v<V, IClrXmlSerializerNamespaces>) {
        const auto namespaces = TClrXmlSerializerNamespaces::Create();
        namespaces->Add(u"sdk", u"urn:kv:sdk");
        return {namespaces, nullptr};
    } else {
        // Any return type not handled above fails to compile here rather than at run time.
        static_assert(IsSharedPtr<V>::value);
        using E = typename V::element_type;
        if constexpr (std::is_base_of_v<TClrObjectArray, E>)
            return {arrayWithOneElement<E>(), nullptr};
        else if constexpr (std::is_base_of_v<TClrGenericListBase, E>) {
            const V list = E::Create();
            list->Add(freshProxy<typename E::T>());
            return {list, nullptr};
        } else
            return {freshProxy<E>(), nullptr};
    }
}

template <class V> bool sameValue(const V& got, const V& sent) {
    if constexpr (IsSharedPtr<V>::value) {
        // Two nulls count as equal, and exactly one null counts as a mismatch.
        if (!got || !sent)
            return !got && !sent;
        using E = typename V::element_type;
        if constexpr (std::is_base_of_v<TClrGenericListBase, E>)
            return got->ToGenericList().sameObject(sent->ToGenericList()) && got->Count() == sent->Count();
        else if constexpr (std::is_base_of_v<TClrBaseObject, E>)
            return got->Get_DefaultInterface().sameObject(sent->Get_DefaultInterface()) &&
                   got->GetType() == sent->GetType();
        else
            return got->GetDefaultInterface().sameObject(sent->GetDefaultInterface());
    } else {
        return got == sent;
    }
}

template <class P, class Arg, class R>
void roundTrip(RoundTripLog& log, P& proxy, const char* name, void (P::*set)(Arg), R (P::*get)() const) {
    // Values are chosen by the getter's type R, so the setter is called with values of that type.
    const std::vector<R> values = canonicalValues<R>();
    for (size_t i = 0; i < values.size(); ++i) {
        // Each value gets its own try, so a throw on one value is logged and the next value is
        // still set.
        try {
            (proxy.*set)(values[i]);
            log.expect(sameValue((proxy.*get)(), values[i]), proxy.GetType() + "." + name + ": value " +
                                                                 std::to_string(i) + " read back otherwise");
        } catch (const std::exception& e) {
            log.expect(false, proxy.GetType() + "." + name + ": " + e.what());
        }
    }
}

template <class A> void roundTripArray(RoundTripLog& log) {
    using E = typename A::Element::element_type;
    const std::string what(A::DotNetTypeName);
    try {
        const auto array = A::Create(2);
        log.expect(array->GetDefaultInterface().typeName() == A::DotNetTypeName, what + ": type");
        const auto element = freshProxy<E>();
        array->SetItem(0, element);
        // A second proxy over the same .NET array shows that the element lives in the .NET array,
        // not only in the first proxy.
        const auto again = A::Create(array->GetDefaultInterface());
        const auto read = again->GetItem(0);
        log.expect(read && read->Get_DefaultInterface().sameObject(element->Get_DefaultInterface()),
                   what + ": element 0 read back otherwise");
        log.expect(read && read->GetType() == E::DotNetTypeName, what + ": element type");
        // Slot 1 was never set and must read as null, and the length must still be 2.
        log.expect(again->GetItem(1) == nullptr && again->GetLength_() == 2, what + ": length or element 1");
    } catch (const std::exception& e) {
        log.expect(false, what + ": " + e.what());
    }
}

} // namespace kv
