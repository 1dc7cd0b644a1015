// CONFIG ALLOW: which peers a list lets in, and the lists it refuses to read.
#include "server/net/address_list.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

using server::AddressList;
using server::EAddressListError;

namespace {

TEST(AddressList, EmptyListAllowsEveryAddress) {
  for (const char* text : {"", "   ", "\t"}) {
    AddressList list = AddressList::Parse(text);
    EXPECT_TRUE(list.AllowsEveryAddress());
    EXPECT_TRUE(list.Allows("10.1.2.3"));
    EXPECT_TRUE(list.Allows("::1"));
    EXPECT_TRUE(AddressList().Allows("192.168.0.1"));
  }
}

TEST(AddressList, Ipv4RangesAndAddresses) {
  struct Case {
    const char* list;
    const char* peer;
    bool allowed;
  };
  const Case cases[] = {
      {"192.168.1.0/24", "192.168.1.0", true},
      {"192.168.1.0/24", "192.168.1.255", true},
      {"192.168.1.0/24", "192.168.2.1", false},
      {"192.168.1.0/24", "192.168.0.255", false},
      {"10.0.0.0/8", "10.255.255.255", true},
      {"10.0.0.0/8", "11.0.0.0", false},
      {"172.16.0.0/12", "172.31.200.1", true},
      {"172.16.0.0/12", "172.32.0.1", false},
      {"172.16.0.0/12", "172.15.255.255", false},
      {"192.168.1.128/25", "192.168.1.127", false},
      {"192.168.1.128/25", "192.168.1.128", true},
      {"10.0.0.7", "10.0.0.7", true},  // a lone address is a /32
      {"10.0.0.7", "10.0.0.8", false},
      {"10.0.0.7/32", "10.0.0.7", true},
      {"10.0.0.7/32", "10.0.0.6", false},
      {"0.0.0.0/0", "203.0.113.9", true},
      {"0.0.0.0/0", "2001:db8::1", false},  // IPv4 ranges say nothing of IPv6 peers
      {"127.0.0.1", "127.0.0.2", false},
      {"127.0.0.0/8", "127.0.0.2", true},
      {"10.0.0.0/8, 192.168.1.5", "192.168.1.5", true},  // several entries, blanks around them
      {"10.0.0.0/8,192.168.1.5", "10.9.9.9", true},
      {"10.0.0.0/8 , 192.168.1.5", "192.168.1.6", false},
      {"10.0.0.0/8", "::ffff:10.1.2.3", true},  // an IPv4 peer seen through an IPv6 socket
      {"10.0.0.0/8", "::ffff:11.1.2.3", false},
      {"10.0.0.0/8", "not an address", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " <- " + c.peer);
    EXPECT_EQ(AddressList::Parse(c.list).Allows(c.peer), c.allowed);
  }
}

TEST(AddressList, Ipv6RangesAndAddresses) {
  struct Case {
    const char* list;
    const char* peer;
    bool allowed;
  };
  const Case cases[] = {
      {"::1", "::1", true},
      {"::1", "::2", false},
      {"fd00::/8", "fd12:3456::1", true},
      {"fd00::/8", "fe80::1", false},
      {"2001:db8::/32", "2001:db8:ffff::1", true},
      {"2001:db8::/32", "2001:db9::1", false},
      {"::ffff:10.0.0.0/104", "10.20.30.40", true},  // the mapped form covers IPv4 peers
      {"::/0", "10.0.0.1", true},
      {"2001:db8::/32", "10.0.0.1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " <- " + c.peer);
    EXPECT_EQ(AddressList::Parse(c.list).Allows(c.peer), c.allowed);
  }
}

// Each of these would widen or narrow access if read leniently: the whole
// list is refused, and the message names the entry.
TEST(AddressList, MalformedEntriesAreRefusedByName) {
  struct Case {
    const char* list;
    const char* named;
  };
  const Case cases[] = {
      {"192.168.1.0/33", "192.168.1.0/33"},
      {"192.168.1.0/", "192.168.1.0/"},
      {"192.168.1.0/-1", "192.168.1.0/-1"},
      {"192.168.1.0/24x", "192.168.1.0/24x"},
      {"192.168.1.1/24", "192.168.1.1/24"},  // host bits set: one host or the network?
      {"10.0.0.300", "10.0.0.300"},
      {"10.0.0", "10.0.0"},
      {"10.0.0.1.2", "10.0.0.1.2"},
      {"010.0.0.1", "010.0.0.1"},  // octal to some readers
      {"10.0.0.1 10.0.0.2", "10.0.0.1 10.0.0.2"},  // the separator is a comma
      {"10.0.0.1;10.0.0.2", "10.0.0.1;10.0.0.2"},
      {"10.0.0.1,,10.0.0.2", ""},
      {"10.0.0.1,", ""},
      {"office.example", "office.example"},  // names are not looked up
      {"fe80::1%eth0", "fe80::1%eth0"},
      {"2001:db8::/129", "2001:db8::/129"},
      {"2001:db8::1/32", "2001:db8::1/32"},
      {"2001:db8:::1", "2001:db8:::1"},
      {"10.0.0.0/8, *", "*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    try {
      AddressList::Parse(c.list);
      ADD_FAILURE() << "read as a list";
    } catch (const EAddressListError& e) {
      EXPECT_NE(std::string(e.what()).find("ALLOW: \"" + std::string(c.named) + "\""), std::string::npos) << e.what();
    }
  }
}

TEST(AddressList, TheReasonIsSaidInRussian) {
  try {
    AddressList::Parse("10.0.0.0/40");
    FAIL() << "read as a list";
  } catch (const EAddressListError& e) {
    EXPECT_EQ(platform::AnsiToUtf8(e.what()), "ALLOW: \"10.0.0.0/40\" - длина префикса должна быть от 0 до 32");
  }
}

}  // namespace
