// Checks a generated page against the W3C HTML 4.01 Transitional DTD with
// OpenSP's onsgmls, offline: the catalog of w3c-sgml-lib maps the page's
// DOCTYPE to the local DTD and applies the HTML 4 SGML declaration. The
// validator is required: when it is missing the check fails with an install
// hint instead of passing quietly.
#pragma once

#include <string>

namespace testsupport {

inline constexpr char kDtdCatalog[] =
    "/usr/share/xml/w3c-sgml-lib/schema/dtd/sgml.soc";
inline constexpr char kValidatorInstallHint[] =
    "install the HTML validator and the W3C DTDs: "
    "apt-get install opensp w3c-sgml-lib";

/// What keeps the validator from running, with the install hint; empty when
/// onsgmls and the DTD catalog are there.
std::string ValidatorMissing();

/// Everything onsgmls says against the page at `path`, or why it could not
/// check it; empty when the page is valid HTML 4.01 Transitional.
std::string ValidationErrors(const std::string& path);

/// A test failure for every complaint of the validator about the page.
void ExpectValidPage(const std::string& path);

/// True for the bytes that the HTML 4 SGML declaration leaves unused: the
/// control characters other than tab, line feed and carriage return, DEL,
/// and 0x80-0x9F.
bool IsNonSgmlByte(unsigned char byte);

/// For pages made from listings that hold bytes which the page generator
/// copies as they are: those bytes can never be valid, so the page is checked
/// for its structure instead. A copy of the page with every such byte
/// replaced by "?" must be valid; nothing else is forgiven.
void ExpectValidApartFromCopiedBytes(const std::string& path);

}  // namespace testsupport
