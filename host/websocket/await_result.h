#pragma once

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace velmora {

// The completion token of every awaited operation here: the coroutine gets
// the error code (and result) as a tuple instead of an exception, since a
// failed read, write or wait is an ordinary outcome of a room connection.
inline constexpr auto kAwaitResult = boost::asio::as_tuple(boost::asio::use_awaitable);

}  // namespace velmora
