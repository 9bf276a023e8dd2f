/*
 * Holds the out-of-line destructor of utils::iexception.
 */
#include "actions/subst/iexception.h"

namespace utils {

iexception::~iexception() = default;

}  // namespace utils
