#pragma once

#include "bridge/tolvaneexport.h"

#include <stdexcept>
#include <string>

namespace kv {

// Every failure of the CLR host or of the .NET side: a managed exception, a type or member that
// the assembly lacks, a value that cannot be converted, a runtime that cannot start. The text is
// the .NET message (UTF-8); the .NET exception's type name is kept beside it when there is one.
class TOLVANE_API EClrException : public std::runtime_error {
public:
    explicit EClrException(const std::string& message, std::string dotNetTypeName = {})
        : std::runtime_error(message), m_dotNetTypeName(std::move(dotNetTypeName)) {}
    const std::string& dotNetTypeName() const { return m_dotNetTypeName; }

private:
    std::string m_dotNetTypeName;
};

// A nil object where the host needs one ("Value cannot be null. Parameter name: AIntf").
class TOLVANE_API EClrArgumentNullException : public EClrException {
public:
    using EClrException::EClrException;
    static EClrArgumentNullException forParameter(const std::string& name) {
        return EClrArgumentNullException("Value cannot be null. Parameter name: " + name,
                                         "System.ArgumentNullException");
    }
};

// An index outside an array or list ("Argument out of range").
class TOLVANE_API EClrArgumentOutOfRangeException : public EClrException {
public:
    using EClrException::EClrException;
    EClrArgumentOutOfRangeException()
        : EClrException("Argument out of range", "System.ArgumentOutOfRangeException") {}
};

// A value of the wrong type: an object that is not of a property's, parameter's or array
// element's type, or a value that cannot be converted to the type asked for.
class TOLVANE_API EClrInvalidCastException : public EClrException {
public:
    using EClrException::EClrException;
};

} // namespace kv
