#pragma once

#include <QString>
#include <QVariant>

#include <initializer_list>

namespace platform {

// Fills a text that may come from a language file. Only "%s" and "%d" take the next
// argument, in order ("%s" shows any argument as text, "%d" as a whole number); "%%" gives
// "%". Anything else, a directive without an argument left, or a lone "%" is kept as it
// stands. The text is never handed to printf.
QString safeFormat(const QString& format, std::initializer_list<QVariant> args);
// The same with arguments gathered at run time.
QString safeFormat(const QString& format, const QVariantList& args);

} // namespace platform
