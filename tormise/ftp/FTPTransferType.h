#pragma once

namespace nsFTP {

// The representation a TYPE command selects. Listings use ASCII non-print; file transfers use
// what the caller asks for.
class TransferType {
public:
    enum class Type { ASCII,
                      EBCDIC,
                      Image,
                      LocalByte };
    enum class Format { NonPrint,
                        Telnet,
                        CarriageControl };

    constexpr TransferType(Type type = Type::Image, Format format = Format::NonPrint)
        : m_type(type), m_format(format)
    {
    }

    constexpr Type type() const { return m_type; }
    constexpr Format format() const { return m_format; }
    constexpr bool operator==(const TransferType&) const = default;

    static constexpr TransferType AsciiNonPrint() { return TransferType(Type::ASCII); }
    static constexpr TransferType Binary() { return TransferType(Type::Image); }

private:
    Type m_type;
    Format m_format;
};

} // namespace nsFTP
