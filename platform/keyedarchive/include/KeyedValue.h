#pragma once

#include "KeyedArchivable.h"
#include "RPObject.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// One value of a keyed archive as a tree: what a key or an array element
// holds. Arrays hold values; objects are shared, not copied.
class KeyedValue {
 public:
  enum class Type { Null, Integer, Bool, Real, String, Data, Array, Object };
  using Array = std::vector<KeyedValue>;

  KeyedValue() = default;
  static KeyedValue integer(int64_t v);
  static KeyedValue boolean(bool v);
  static KeyedValue real(double v);
  // A null QString or QByteArray gives a null value.
  static KeyedValue string(const QString &v);
  static KeyedValue data(const QByteArray &v);
  static KeyedValue array(Array v);
  static KeyedValue stringArray(const QStringList &v);
  // A null object gives a null value.
  static KeyedValue object(RPPtr<KeyedArchivable> v);
  static KeyedValue object(const KeyedArchivable *v);
  template <typename T>
  static KeyedValue objectArray(const std::vector<RPPtr<T>> &objects) {
    Array out;
    out.reserve(objects.size());
    for (const auto &o : objects)
      if (o) out.push_back(object(RPPtr<KeyedArchivable>(o)));
    return array(std::move(out));
  }

  Type type() const { return type_; }
  bool isNull() const { return type_ == Type::Null; }

  // Each answers the value when it has that type, else zero, false or empty.
  int64_t toInteger() const { return type_ == Type::Integer ? integer_ : 0; }
  bool toBool() const { return type_ == Type::Bool && integer_ != 0; }
  double toReal() const { return type_ == Type::Real ? real_ : 0.0; }
  QString toString() const { return type_ == Type::String ? string_ : QString(); }
  QByteArray toData() const { return type_ == Type::Data ? data_ : QByteArray(); }
  const Array &toArray() const;
  RPPtr<KeyedArchivable> toObject() const { return type_ == Type::Object ? object_ : nullptr; }
  template <typename T>
  RPPtr<T> toObjectOf() const {
    return RPPtr<T>(dynamic_cast<T *>(toObject().get()));
  }

 private:
  Type type_ = Type::Null;
  int64_t integer_ = 0;  // also the flag
  double real_ = 0.0;
  QString string_;
  QByteArray data_;
  std::shared_ptr<const Array> array_;  // shared: values are copied freely
  RPPtr<KeyedArchivable> object_;
};
