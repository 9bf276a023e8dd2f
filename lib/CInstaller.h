// The installer as seen from one session: makes records that format against
// that session, splits texts, compares versions, and asks the installer about
// installed products and components.
#pragma once

#include <vector>

#include "lib/CMSIHANDLE.h"
#include "lib/CRecord.h"
#include "lib/MsiChar.h"
#include "platform/installer/MsiApi.h"

namespace msistd {

class CSession;

class CInstaller {
 public:
  explicit CInstaller(const CMSIHANDLE& handle);
  virtual ~CInstaller();

  // A new record of count fields that formats against this installer's session.
  CRecord CreateRecord(unsigned count) const;

  // The pieces of text between characters of delimiters; empty pieces are
  // dropped ("a;;b;" at ";" gives "a" and "b").
  std::vector<string> Split(const string& text, const string& delimiters) const;

  // The following members ask the installer itself, not this session.

  // The key path of component as installed by product; "" when it is not
  // installed for that product or either code is unknown.
  string ComponentPath(const string& product, const string& component) const;
  // One attribute of an installed product ("VersionString", "ProductName",
  // "InstallLocation" ...); "" when the product is not installed.
  string ProductInfo(const string& product, const string& attribute) const;
  // The product codes of the clients of component, in the installer's order.
  // The code that ends the enumeration (259 at the end of the list) is reported.
  std::vector<string> ComponentClients(const string& component) const;
  // A session on an installed product, owned (closed with its last copy);
  // a session with handle 0 when the product cannot be opened (reported).
  CSession OpenProduct(const string& product) const;
  // Sets the installer's own UI level; returns the previous one.
  INSTALLUILEVEL SetInternalUI(INSTALLUILEVEL level) const;
  // 1 when version a is the greater, -1 when b is, 0 when equal. Versions
  // compare piece by piece (pieces between dots) as decimal numbers; missing
  // pieces count as 0 and letters after a piece's digits are ignored.
  int CompareVersions(const string& a, const string& b) const;

 private:
  CMSIHANDLE handle_;
};

}  // namespace msistd
