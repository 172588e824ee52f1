/*
 * Builds tagged values that carry a scalar, string, data, array or object between the coders and
 * the archivable classes. The factories set the type and its matching field, and null strings,
 * data or objects yield a Null value.
 */
#include "KeyedValue.h"

KeyedValue KeyedValue::integer(int64_t v) {
  KeyedValue k;
  k.type_ = Type::Integer;
  k.integer_ = v;
  return k;
}

KeyedValue KeyedValue::boolean(bool v) {
  KeyedValue k;
  k.type_ = Type::Bool;
  k.integer_ = v ? 1 : 0;
  return k;
}

KeyedValue KeyedValue::real(double v) {
  KeyedValue k;
  k.type_ = Type::Real;
  k.real_ = v;
  return k;
}

KeyedValue KeyedValue::string(const QString &v) {
  KeyedValue k;
  // Null means absent, while an empty but non-null string stays a String.
  if (v.isNull()) return k;
  k.type_ = Type::String;
  k.string_ = v;
  return k;
}

KeyedValue KeyedValue::data(const QByteArray &v) {
  KeyedValue k;
  if (v.isNull()) return k;
  k.type_ = Type::Data;
  k.data_ = v;
  return k;
}

KeyedValue KeyedValue::array(Array v) {
  KeyedValue k;
  k.type_ = Type::Array;
  // Copies of the value share this one immutable list.
  k.array_ = std::make_shared<const Array>(std::move(v));
  return k;
}

KeyedValue KeyedValue::stringArray(const QStringList &v) {
  Array out;
  out.reserve(size_t(v.size()));
  for (const auto &s : v) out.push_back(string(s));
  return array(std::move(out));
}

KeyedValue KeyedValue::object(RPPtr<KeyedArchivable> v) {
  KeyedValue k;
  if (!v) return k;
  k.type_ = Type::Object;
  k.object_ = std::move(v);
  return k;
}

KeyedValue KeyedValue::object(const KeyedArchivable *v) {
  return object(RPPtr<KeyedArchivable>(const_cast<KeyedArchivable *>(v)));
}

const KeyedValue::Array &KeyedValue::toArray() const {
  // Static, so the returned reference outlives the call.
  static const Array empty;
  return type_ == Type::Array && array_ ? *array_ : empty;
}
