// scoped_value.h -- a global set for one case: the value it had is put back
// when the case ends, so the next case in the process finds the program's.
#pragma once

#include <utility>

namespace test_support {

template <typename T>
class ScopedValue {
 public:
  ScopedValue(T& target, T value) : m_target(target), m_saved(std::move(target)) { m_target = std::move(value); }
  ~ScopedValue() { m_target = std::move(m_saved); }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& m_target;
  T m_saved;
};

}  // namespace test_support
