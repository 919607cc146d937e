// Reading replies: which bodies fail, the cut at 1023 bytes and at a zero byte, fields, the code byte, numbers.
#include <gtest/gtest.h>

#include <string>

#include "online/hWebReply.h"
#include "online/hWebResults.h"

namespace {

using Status = hWebReply::Status;

// Feeds hand-made bytes to the reply reader and checks the verdict, the code and the fields it
// finds. In these bodies 0x02 separates fields, 0x03 ends the reply, and the first byte of field 0
// is the code. Most tests go through body(), which skips the HTTP layer; response() wraps bytes
// for the checks on Read, which also weighs whether the request succeeded. The status has to be
// Read before the code or fields mean anything.
hWebReply body(const std::string& bytes) { return hWebReply::ReadBody(bytes.data(), bytes.size()); }

engine::HttpResponse response(bool succeeded, const std::string& bytes) {
    engine::HttpResponse r;
    r.succeeded = succeeded;
    r.responseCode = succeeded ? 200 : 403;
    r.data.assign(bytes.begin(), bytes.end());
    return r;
}

TEST(WebReply, BodiesThatFailAndBodiesThatRead) {
    const struct {
        const char* what;
        // Held as std::string so a body can contain zero bytes; those cases pass their length,
        // since a plain literal would stop at the first zero. Literals are split after an escape
        // such as \x02 because a digit following it would be taken into the escape.
        std::string bytes;
        Status status;
        int code;
    } cases[] = {
        {"code byte and end byte only", "\x05\x03", Status::Read, 5},
        {"first field longer than a byte", "\x05xyz\x02" "1\x03", Status::Read, 5},
        {"end byte first", "\x03\x05\x02" "1\x03", Status::Failed, 0},
        {"no end byte", "\x05\x02" "1\x02" "2", Status::Failed, 0},
        {"empty body", "", Status::Failed, 0},
        {"the digit 5 is not code 5", "5\x02" "1\x03", Status::Read, '5'},
        {"empty first field", "\x02" "1\x03", Status::Read, 0},
        {"a code byte above 127 reads as its value", "\xC8\x03", Status::Read, 200},
        {"end byte after a zero byte", std::string("\x05\x02" "a\0\x03", 5), Status::Failed, 0},
        {"zero byte after the end byte", std::string("\x04\x03\0junk", 7), Status::Read, 4},
    };
    // The code is compared only for bodies that read.
    for (const auto& c : cases) {
        const hWebReply r = body(c.bytes);
        EXPECT_EQ(r.status, c.status) << c.what;
        if (c.status == Status::Read) {
            EXPECT_EQ(r.code, c.code) << c.what;
        }
    }
}

TEST(WebReply, OnlyTheFirst1023BytesCount) {
    // 1022 bytes and the end byte make 1023, which just fits.
    std::string justIn(1022, 'a');
    justIn[0] = 5;
    justIn += '\x03';  // byte 1023 of the body: the last one kept
    EXPECT_EQ(body(justIn).status, Status::Read);
    EXPECT_EQ(body(justIn).text.size(), 1023u);

    // One byte more puts the end byte at 1024. The cut removes it, and the body then fails like
    // one that never had an end.
    std::string justOut(1023, 'a');
    justOut[0] = 5;
    justOut += '\x03';  // byte 1024: cut off
    const hWebReply out = body(justOut);
    EXPECT_EQ(out.status, Status::Failed);
    EXPECT_EQ(out.text.size(), 1023u);
}

TEST(WebReply, ResponsesWithoutBodyOrThatFailed) {
    EXPECT_EQ(hWebReply::Read(nullptr).status, Status::None) << "no response: nothing to do";
    // The body would read as code 4 by itself, so Failed shows that the request's own outcome is
    // weighed first.
    const auto refused = response(false, "\x04\x03");  // the service's 403 carries a code-4 body
    EXPECT_EQ(hWebReply::Read(&refused).status, Status::Failed);
    const auto good = response(true, "\x05\x02" "7\x03");
    const hWebReply r = hWebReply::Read(&good);
    EXPECT_EQ(r.status, Status::Read);
    EXPECT_EQ(r.Int(1), 7);
}

TEST(WebReply, FieldsKeepEmptyOnesAndTheLastCarriesTheEndByte) {
    const hWebReply r = body("\x05\x02\x02" "abc\x02\x02" "42\x03tail");
    ASSERT_EQ(r.status, Status::Read);
    // The code byte, an empty field, "abc", another empty field and the last one make five.
    // Adjacent separators are not merged, or every later field would shift down.
    EXPECT_EQ(r.fieldCount, 5);
    EXPECT_EQ(r.Text(1), "");
    EXPECT_EQ(r.Text(2), "abc");
    EXPECT_EQ(r.Text(3), "");
    EXPECT_EQ(r.Text(4), "42\x03tail");
    EXPECT_EQ(r.Int(4), 42) << "numeric reading stops at the end byte";
    EXPECT_EQ(r.Text(5), "");
    // 29 is the last index a reply can hold and 30 the first past it; both give an empty text, so
    // callers may ask for a field that did not arrive.
    EXPECT_EQ(r.Text(29), "");
    EXPECT_EQ(r.Text(30), "") << "beyond the fields";
    EXPECT_EQ(r.Text(-1), "");
}

TEST(WebReply, FieldsBeyondTheThirtiethAreDropped) {
    std::string bytes = "\x05";
    // Adds fields 1 to 39 after the code, 40 in all, each holding its own index so that a shifted
    // field would show. Fields 0 to 29 are kept.
    for (int i = 1; i < 40; ++i) bytes += "\x02" + std::to_string(i);
    bytes += "\x03";
    const hWebReply r = body(bytes);
    ASSERT_EQ(r.status, Status::Read);
    EXPECT_EQ(r.fieldCount, 30);
    EXPECT_EQ(r.Int(29), 29);
    EXPECT_EQ(r.Text(29), "29") << "the 30th field ends at the next separator";
}

TEST(WebReply, NumbersReadAsTheCLibraryReadsThem) {
    // Int stops at the first character that is not part of a whole number, so "1247.8" gives 1247.
    // Truncated drops the fraction towards zero, so "-2.7" gives -2 and not -3. Text without a
    // number gives 0, and values too large for an int stop at its limits. The lowest int is
    // written as a subtraction because 2147483648 does not fit an int.
    const struct {
        const char* text;
        int integer;
        float fraction;
        int truncated;
    } cases[] = {
        {"42", 42, 42, 42},
        {"  17", 17, 17, 17},
        {"+8", 8, 8, 8},
        {"-3", -3, -3, -3},
        {"12abc", 12, 12, 12},
        {"abc", 0, 0, 0},
        {"", 0, 0, 0},
        {"1247.8", 1247, 1247.8f, 1247},
        {"1500.9", 1500, 1500.9f, 1500},
        {"-2.7", -2, -2.7f, -2},
        {"99999999999", 2147483647, 99999999999.0f, 2147483647},
        {"-99999999999", -2147483647 - 1, -99999999999.0f, -2147483647 - 1},
    };
    for (const auto& c : cases) {
        // The number is the last field, so its text carries the end byte and all three readings
        // have to stop there.
        const hWebReply r = body(std::string("\x05\x02") + c.text + "\x03");
        EXPECT_EQ(r.Int(1), c.integer) << c.text;
        EXPECT_FLOAT_EQ(r.Float(1), c.fraction) << c.text;
        EXPECT_EQ(r.Truncated(1), c.truncated) << c.text;
    }
}

}  // namespace
