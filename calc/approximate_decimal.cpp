/*
 * Multiplies a decimal significand by a power of ten in 128-bit fixed-point arithmetic and rounds
 * the product to the extended format's 64-bit significand, or gives up when the error bound makes
 * the rounding direction uncertain. powerOfTen builds 10^scale either from one table entry or as a
 * product of entries for the binary digits of |scale|. round normalizes the word, multiplies it by
 * that power and inspects the bits that get dropped. Only roundDecimalApproximately is visible
 * outside the anonymous namespace. An Undecided result leaves the decision to the caller's exact
 * path.
 */
#include "calc/approximate_decimal.h"

#include <bit>

namespace calc {

namespace {

using Outcome = ApproximateRounding::Outcome;
using U128 = unsigned __int128;

// mantissa * 2^exponent with the mantissa's top bit set.
struct Wide {
    // Normalized so bit 127 is set, except where a caller builds a Wide from an unnormalized word;
    // multiply relies on both factors having that top bit.
    U128 mantissa;
    // The exponent applies to the whole 128-bit integer, so the represented value is mantissa *
    // 2^exponent; for example, 10 is 0xA << 124 with exponent -124.
    std::int64_t exponent;
};

// Joins two 64-bit halves into one 128-bit mantissa, so the table entries can be written as pairs
// of 64-bit literals.
constexpr Wide wide(std::uint64_t high, std::uint64_t low, std::int64_t exponent)
{
    return {(static_cast<U128>(high) << 64) | low, exponent};
}

// 10^(2^j) and 10^-(2^j), each rounded to nearest in 128 bits.
constexpr int kTableSize = 13;
// Entry j holds 10^(2^j), so any exponent up to 8191 is a product of at most these 13 entries, one
// for each set bit of the exponent.
constexpr Wide kTenToPowerOfTwo[kTableSize] = {
    wide(0xA000000000000000ULL, 0x0000000000000000ULL, -124),   // 10^1
    wide(0xC800000000000000ULL, 0x0000000000000000ULL, -121),   // 10^2
    wide(0x9C40000000000000ULL, 0x0000000000000000ULL, -114),   // 10^4
    wide(0xBEBC200000000000ULL, 0x0000000000000000ULL, -101),   // 10^8
    wide(0x8E1BC9BF04000000ULL, 0x0000000000000000ULL, -74),    // 10^16
    wide(0x9DC5ADA82B70B59DULL, 0xF020000000000000ULL, -21),    // 10^32
    wide(0xC2781F49FFCFA6D5ULL, 0x3CBF6B71C76B25FBULL, 85),     // 10^64
    wide(0x93BA47C980E98CDFULL, 0xC66F336C36B10137ULL, 298),    // 10^128
    wide(0xAA7EEBFB9DF9DE8DULL, 0xDDBB901B98FEEAB8ULL, 723),    // 10^256
    wide(0xE319A0AEA60E91C6ULL, 0xCC655C54BC5058F9ULL, 1573),   // 10^512
    wide(0xC976758681750C17ULL, 0x650D3D28F18B50CEULL, 3274),   // 10^1024
    wide(0x9E8B3B5DC53D5DE4ULL, 0xA74D28CE329ACE52ULL, 6676),   // 10^2048
    wide(0xC46052028A20979AULL, 0xC94C153F804A4A92ULL, 13479),  // 10^4096
};
// Negative counterpart of the table above, indexed the same way. Each reciprocal power is rounded
// once rather than computed as a division at run time.
constexpr Wide kTenToMinusPowerOfTwo[kTableSize] = {
    wide(0xCCCCCCCCCCCCCCCCULL, 0xCCCCCCCCCCCCCCCDULL, -131),     // 10^-1
    wide(0xA3D70A3D70A3D70AULL, 0x3D70A3D70A3D70A4ULL, -134),     // 10^-2
    wide(0xD1B71758E219652BULL, 0xD3C36113404EA4A9ULL, -141),     // 10^-4
    wide(0xABCC77118461CEFCULL, 0xFDC20D2B36BA7C3DULL, -154),     // 10^-8
    wide(0xE69594BEC44DE15BULL, 0x4C2EBE687989A9B4ULL, -181),     // 10^-16
    wide(0xCFB11EAD453994BAULL, 0x67DE18EDA5814AF2ULL, -234),     // 10^-32
    wide(0xA87FEA27A539E9A5ULL, 0x3F2398D747B36224ULL, -340),     // 10^-64
    wide(0xDDD0467C64BCE4A0ULL, 0xAC7CB3F6D05DDBDFULL, -553),     // 10^-128
    wide(0xC0314325637A1939ULL, 0xFA911155FEFB5309ULL, -978),     // 10^-256
    wide(0x9049EE32DB23D21CULL, 0x7132D332E3F204D5ULL, -1828),    // 10^-512
    wide(0xA2A682A5DA57C0BDULL, 0x87A601586BD3F699ULL, -3529),    // 10^-1024
    wide(0xCEAE534F34362DE4ULL, 0x492512D4F2EAD2CCULL, -6931),    // 10^-2048
    wide(0xA6DD04C8D2CE9FDEULL, 0x2DE38123A1C3CFFCULL, -13734),   // 10^-4096
};

// 10^k for k from -64 to 64, each rounded to nearest in 128 bits: operands as people write
// them need one of these and a single multiplication.
constexpr std::int64_t kDirectPowers = 64;
// Indexed by scale + 64, so index 0 is 10^-64 and index 64 is 10^0. A scale in this range costs
// one table read and carries a single rounding error.
constexpr Wide kTenToSmallPower[2 * kDirectPowers + 1] = {
    wide(0xA87FEA27A539E9A5ULL, 0x3F2398D747B36224ULL, -340),  // 10^-64
    wide(0xD29FE4B18E88640EULL, 0x8EEC7F0D19A03AADULL, -337),  // 10^-63
    wide(0x83A3EEEEF9153E89ULL, 0x1953CF68300424ACULL, -333),  // 10^-62
    wide(0xA48CEAAAB75A8E2BULL, 0x5FA8C3423C052DD7ULL, -330),  // 10^-61
    wide(0xCDB02555653131B6ULL, 0x3792F412CB06794DULL, -327),  // 10^-60
    wide(0x808E17555F3EBF11ULL, 0xE2BBD88BBEE40BD0ULL, -323),  // 10^-59
    wide(0xA0B19D2AB70E6ED6ULL, 0x5B6ACEAEAE9D0EC4ULL, -320),  // 10^-58
    wide(0xC8DE047564D20A8BULL, 0xF245825A5A445275ULL, -317),  // 10^-57
    wide(0xFB158592BE068D2EULL, 0xEED6E2F0F0D56713ULL, -314),  // 10^-56
    wide(0x9CED737BB6C4183DULL, 0x55464DD69685606CULL, -310),  // 10^-55
    wide(0xC428D05AA4751E4CULL, 0xAA97E14C3C26B887ULL, -307),  // 10^-54
    wide(0xF53304714D9265DFULL, 0xD53DD99F4B3066A8ULL, -304),  // 10^-53
    wide(0x993FE2C6D07B7FABULL, 0xE546A8038EFE4029ULL, -300),  // 10^-52
    wide(0xBF8FDB78849A5F96ULL, 0xDE98520472BDD033ULL, -297),  // 10^-51
    wide(0xEF73D256A5C0F77CULL, 0x963E66858F6D4440ULL, -294),  // 10^-50
    wide(0x95A8637627989AADULL, 0xDDE7001379A44AA8ULL, -290),  // 10^-49
    wide(0xBB127C53B17EC159ULL, 0x5560C018580D5D52ULL, -287),  // 10^-48
    wide(0xE9D71B689DDE71AFULL, 0xAAB8F01E6E10B4A7ULL, -284),  // 10^-47
    wide(0x9226712162AB070DULL, 0xCAB3961304CA70E8ULL, -280),  // 10^-46
    wide(0xB6B00D69BB55C8D1ULL, 0x3D607B97C5FD0D22ULL, -277),  // 10^-45
    wide(0xE45C10C42A2B3B05ULL, 0x8CB89A7DB77C506BULL, -274),  // 10^-44
    wide(0x8EB98A7A9A5B04E3ULL, 0x77F3608E92ADB243ULL, -270),  // 10^-43
    wide(0xB267ED1940F1C61CULL, 0x55F038B237591ED3ULL, -267),  // 10^-42
    wide(0xDF01E85F912E37A3ULL, 0x6B6C46DEC52F6688ULL, -264),  // 10^-41
    wide(0x8B61313BBABCE2C6ULL, 0x2323AC4B3B3DA015ULL, -260),  // 10^-40
    wide(0xAE397D8AA96C1B77ULL, 0xABEC975E0A0D081BULL, -257),  // 10^-39
    wide(0xD9C7DCED53C72255ULL, 0x96E7BD358C904A21ULL, -254),  // 10^-38
    wide(0x881CEA14545C7575ULL, 0x7E50D64177DA2E55ULL, -250),  // 10^-37
    wide(0xAA242499697392D2ULL, 0xDDE50BD1D5D0B9EAULL, -247),  // 10^-36
    wide(0xD4AD2DBFC3D07787ULL, 0x955E4EC64B44E864ULL, -244),  // 10^-35
    wide(0x84EC3C97DA624AB4ULL, 0xBD5AF13BEF0B113FULL, -240),  // 10^-34
    wide(0xA6274BBDD0FADD61ULL, 0xECB1AD8AEACDD58EULL, -237),  // 10^-33
    wide(0xCFB11EAD453994BAULL, 0x67DE18EDA5814AF2ULL, -234),  // 10^-32
    wide(0x81CEB32C4B43FCF4ULL, 0x80EACF948770CED7ULL, -230),  // 10^-31
    wide(0xA2425FF75E14FC31ULL, 0xA1258379A94D028DULL, -227),  // 10^-30
    wide(0xCAD2F7F5359A3B3EULL, 0x096EE45813A04330ULL, -224),  // 10^-29
    wide(0xFD87B5F28300CA0DULL, 0x8BCA9D6E188853FCULL, -221),  // 10^-28
    wide(0x9E74D1B791E07E48ULL, 0x775EA264CF55347EULL, -217),  // 10^-27
    wide(0xC612062576589DDAULL, 0x95364AFE032A819DULL, -214),  // 10^-26
    wide(0xF79687AED3EEC551ULL, 0x3A83DDBD83F52205ULL, -211),  // 10^-25
    wide(0x9ABE14CD44753B52ULL, 0xC4926A9672793543ULL, -207),  // 10^-24
    wide(0xC16D9A0095928A27ULL, 0x75B7053C0F178294ULL, -204),  // 10^-23
    wide(0xF1C90080BAF72CB1ULL, 0x5324C68B12DD6338ULL, -201),  // 10^-22
    wide(0x971DA05074DA7BEEULL, 0xD3F6FC16EBCA5E03ULL, -197),  // 10^-21
    wide(0xBCE5086492111AEAULL, 0x88F4BB1CA6BCF584ULL, -194),  // 10^-20
    wide(0xEC1E4A7DB69561A5ULL, 0x2B31E9E3D06C32E5ULL, -191),  // 10^-19
    wide(0x9392EE8E921D5D07ULL, 0x3AFF322E62439FCFULL, -187),  // 10^-18
    wide(0xB877AA3236A4B449ULL, 0x09BEFEB9FAD487C3ULL, -184),  // 10^-17
    wide(0xE69594BEC44DE15BULL, 0x4C2EBE687989A9B4ULL, -181),  // 10^-16
    wide(0x901D7CF73AB0ACD9ULL, 0x0F9D37014BF60A10ULL, -177),  // 10^-15
    wide(0xB424DC35095CD80FULL, 0x538484C19EF38C94ULL, -174),  // 10^-14
    wide(0xE12E13424BB40E13ULL, 0x2865A5F206B06FBAULL, -171),  // 10^-13
    wide(0x8CBCCC096F5088CBULL, 0xF93F87B7442E45D4ULL, -167),  // 10^-12
    wide(0xAFEBFF0BCB24AAFEULL, 0xF78F69A51539D749ULL, -164),  // 10^-11
    wide(0xDBE6FECEBDEDD5BEULL, 0xB573440E5A884D1BULL, -161),  // 10^-10
    wide(0x89705F4136B4A597ULL, 0x31680A88F8953031ULL, -157),  // 10^-9
    wide(0xABCC77118461CEFCULL, 0xFDC20D2B36BA7C3DULL, -154),  // 10^-8
    wide(0xD6BF94D5E57A42BCULL, 0x3D32907604691B4DULL, -151),  // 10^-7
    wide(0x8637BD05AF6C69B5ULL, 0xA63F9A49C2C1B110ULL, -147),  // 10^-6
    wide(0xA7C5AC471B478423ULL, 0x0FCF80DC33721D54ULL, -144),  // 10^-5
    wide(0xD1B71758E219652BULL, 0xD3C36113404EA4A9ULL, -141),  // 10^-4
    wide(0x83126E978D4FDF3BULL, 0x645A1CAC083126E9ULL, -137),  // 10^-3
    wide(0xA3D70A3D70A3D70AULL, 0x3D70A3D70A3D70A4ULL, -134),  // 10^-2
    wide(0xCCCCCCCCCCCCCCCCULL, 0xCCCCCCCCCCCCCCCDULL, -131),  // 10^-1
    wide(0x8000000000000000ULL, 0x0000000000000000ULL, -127),  // 10^0
    wide(0xA000000000000000ULL, 0x0000000000000000ULL, -124),  // 10^1
    wide(0xC800000000000000ULL, 0x0000000000000000ULL, -121),  // 10^2
    wide(0xFA00000000000000ULL, 0x0000000000000000ULL, -118),  // 10^3
    wide(0x9C40000000000000ULL, 0x0000000000000000ULL, -114),  // 10^4
    wide(0xC350000000000000ULL, 0x0000000000000000ULL, -111),  // 10^5
    wide(0xF424000000000000ULL, 0x0000000000000000ULL, -108),  // 10^6
    wide(0x9896800000000000ULL, 0x0000000000000000ULL, -104),  // 10^7
    wide(0xBEBC200000000000ULL, 0x0000000000000000ULL, -101),  // 10^8
    wide(0xEE6B280000000000ULL, 0x0000000000000000ULL, -98),  // 10^9
    wide(0x9502F90000000000ULL, 0x0000000000000000ULL, -94),  // 10^10
    wide(0xBA43B74000000000ULL, 0x0000000000000000ULL, -91),  // 10^11
    wide(0xE8D4A51000000000ULL, 0x0000000000000000ULL, -88),  // 10^12
    wide(0x9184E72A00000000ULL, 0x0000000000000000ULL, -84),  // 10^13
    wide(0xB5E620F480000000ULL, 0x0000000000000000ULL, -81),  // 10^14
    wide(0xE35FA931A0000000ULL, 0x0000000000000000ULL, -78),  // 10^15
    wide(0x8E1BC9BF04000000ULL, 0x0000000000000000ULL, -74),  // 10^16
    wide(0xB1A2BC2EC5000000ULL, 0x0000000000000000ULL, -71),  // 10^17
    wide(0xDE0B6B3A76400000ULL, 0x0000000000000000ULL, -68),  // 10^18
    wide(0x8AC7230489E80000ULL, 0x0000000000000000ULL, -64),  // 10^19
    wide(0xAD78EBC5AC620000ULL, 0x0000000000000000ULL, -61),  // 10^20
    wide(0xD8D726B7177A8000ULL, 0x0000000000000000ULL, -58),  // 10^21
    wide(0x878678326EAC9000ULL, 0x0000000000000000ULL, -54),  // 10^22
    wide(0xA968163F0A57B400ULL, 0x0000000000000000ULL, -51),  // 10^23
    wide(0xD3C21BCECCEDA100ULL, 0x0000000000000000ULL, -48),  // 10^24
    wide(0x84595161401484A0ULL, 0x0000000000000000ULL, -44),  // 10^25
    wide(0xA56FA5B99019A5C8ULL, 0x0000000000000000ULL, -41),  // 10^26
    wide(0xCECB8F27F4200F3AULL, 0x0000000000000000ULL, -38),  // 10^27
    wide(0x813F3978F8940984ULL, 0x4000000000000000ULL, -34),  // 10^28
    wide(0xA18F07D736B90BE5ULL, 0x5000000000000000ULL, -31),  // 10^29
    wide(0xC9F2C9CD04674EDEULL, 0xA400000000000000ULL, -28),  // 10^30
    wide(0xFC6F7C4045812296ULL, 0x4D00000000000000ULL, -25),  // 10^31
    wide(0x9DC5ADA82B70B59DULL, 0xF020000000000000ULL, -21),  // 10^32
    wide(0xC5371912364CE305ULL, 0x6C28000000000000ULL, -18),  // 10^33
    wide(0xF684DF56C3E01BC6ULL, 0xC732000000000000ULL, -15),  // 10^34
    wide(0x9A130B963A6C115CULL, 0x3C7F400000000000ULL, -11),  // 10^35
    wide(0xC097CE7BC90715B3ULL, 0x4B9F100000000000ULL, -8),  // 10^36
    wide(0xF0BDC21ABB48DB20ULL, 0x1E86D40000000000ULL, -5),  // 10^37
    wide(0x96769950B50D88F4ULL, 0x1314448000000000ULL, -1),  // 10^38
    wide(0xBC143FA4E250EB31ULL, 0x17D955A000000000ULL, 2),  // 10^39
    wide(0xEB194F8E1AE525FDULL, 0x5DCFAB0800000000ULL, 5),  // 10^40
    wide(0x92EFD1B8D0CF37BEULL, 0x5AA1CAE500000000ULL, 9),  // 10^41
    wide(0xB7ABC627050305ADULL, 0xF14A3D9E40000000ULL, 12),  // 10^42
    wide(0xE596B7B0C643C719ULL, 0x6D9CCD05D0000000ULL, 15),  // 10^43
    wide(0x8F7E32CE7BEA5C6FULL, 0xE4820023A2000000ULL, 19),  // 10^44
    wide(0xB35DBF821AE4F38BULL, 0xDDA2802C8A800000ULL, 22),  // 10^45
    wide(0xE0352F62A19E306EULL, 0xD50B2037AD200000ULL, 25),  // 10^46
    wide(0x8C213D9DA502DE45ULL, 0x4526F422CC340000ULL, 29),  // 10^47
    wide(0xAF298D050E4395D6ULL, 0x9670B12B7F410000ULL, 32),  // 10^48
    wide(0xDAF3F04651D47B4CULL, 0x3C0CDD765F114000ULL, 35),  // 10^49
    wide(0x88D8762BF324CD0FULL, 0xA5880A69FB6AC800ULL, 39),  // 10^50
    wide(0xAB0E93B6EFEE0053ULL, 0x8EEA0D047A457A00ULL, 42),  // 10^51
    wide(0xD5D238A4ABE98068ULL, 0x72A4904598D6D880ULL, 45),  // 10^52
    wide(0x85A36366EB71F041ULL, 0x47A6DA2B7F864750ULL, 49),  // 10^53
    wide(0xA70C3C40A64E6C51ULL, 0x999090B65F67D924ULL, 52),  // 10^54
    wide(0xD0CF4B50CFE20765ULL, 0xFFF4B4E3F741CF6DULL, 55),  // 10^55
    wide(0x82818F1281ED449FULL, 0xBFF8F10E7A8921A4ULL, 59),  // 10^56
    wide(0xA321F2D7226895C7ULL, 0xAFF72D52192B6A0DULL, 62),  // 10^57
    wide(0xCBEA6F8CEB02BB39ULL, 0x9BF4F8A69F764490ULL, 65),  // 10^58
    wide(0xFEE50B7025C36A08ULL, 0x02F236D04753D5B5ULL, 68),  // 10^59
    wide(0x9F4F2726179A2245ULL, 0x01D762422C946591ULL, 72),  // 10^60
    wide(0xC722F0EF9D80AAD6ULL, 0x424D3AD2B7B97EF5ULL, 75),  // 10^61
    wide(0xF8EBAD2B84E0D58BULL, 0xD2E0898765A7DEB2ULL, 78),  // 10^62
    wide(0x9B934C3B330C8577ULL, 0x63CC55F49F88EB2FULL, 82),  // 10^63
    wide(0xC2781F49FFCFA6D5ULL, 0x3CBF6B71C76B25FBULL, 85),  // 10^64
};

// These two helpers split a 128-bit value into 64-bit halves, so that every partial product in
// multiply fits in 128 bits.
std::uint64_t highHalf(U128 x)
{
    return static_cast<std::uint64_t>(x >> 64);
}

std::uint64_t lowHalf(U128 x)
{
    return static_cast<std::uint64_t>(x);
}

// The product's leading 128 bits, the rest cut off: relative error below 2^-127.
Wide multiply(Wide a, Wide b)
{
    // Schoolbook multiplication of two 128-bit mantissas as four 64x64-bit products, which
    // together form the 256-bit product.
    const U128 lowLow = static_cast<U128>(lowHalf(a.mantissa)) * lowHalf(b.mantissa);
    const U128 lowHigh = static_cast<U128>(lowHalf(a.mantissa)) * highHalf(b.mantissa);
    const U128 highLow = static_cast<U128>(highHalf(a.mantissa)) * lowHalf(b.mantissa);
    const U128 highHigh = static_cast<U128>(highHalf(a.mantissa)) * highHalf(b.mantissa);
    // Collects bits 64 to 127 of the product. Three 64-bit terms sum to at most 66 bits, and the
    // overflow above bit 63 carries into high through highHalf(middle).
    const U128 middle = static_cast<U128>(highHalf(lowLow)) + lowHalf(lowHigh) + lowHalf(highLow);
    // The top 128 bits of the 256-bit product. Bits below 128 are truncated, not rounded, which is
    // the cut-off counted in the error bound.
    U128 high = highHigh + highHalf(lowHigh) + highHalf(highLow) + highHalf(middle);
    // Keeping only the top half of the product divides it by 2^128, so the exponent grows by 128.
    // For example, 10 * 10 gives 100 * 2^248, whose high part is 100 * 2^120 with exponent -124 -
    // 124 + 128 = -120.
    std::int64_t exponent = a.exponent + b.exponent + 128;
    // Both factors are at least 2^127, so the product has 255 or 256 bits.
    if ((high >> 127) == 0) {
        // Restores the top bit by pulling in product bit 127, the top bit of middle's low half. In
        // the 10 * 10 example, 100 * 2^120 becomes 200 * 2^120 (0xC8 << 120) with exponent -121,
        // which is exactly the 10^2 table entry.
        high = (high << 1) | (lowHalf(middle) >> 63);
        --exponent;
    }
    return {high, exponent};
}

// 10^scale: one rounded entry for small scales, otherwise the product of at most 13 entries,
// with a relative error below 39 * 2^-128 (13 roundings of the entries, 13 cut-offs).
Wide powerOfTen(std::int64_t scale)
{
    // This direct path applies one rounded entry, which is tighter than the product of several
    // entries.
    if (scale >= -kDirectPowers && scale <= kDirectPowers)
        return kTenToSmallPower[scale + kDirectPowers];
    // The sign of scale chooses between the positive and reciprocal tables; the loop then works on
    // |scale| alone.
    const Wide* table = scale >= 0 ? kTenToPowerOfTwo : kTenToMinusPowerOfTwo;
    std::uint64_t rest = static_cast<std::uint64_t>(scale >= 0 ? scale : -scale);
    // Starts from exactly 1, written as 2^127 * 2^-127, so the first multiplication returns the
    // first entry with its top bit still set.
    Wide power{static_cast<U128>(1) << 127, -127};
    // Multiplies in entry j for each set bit j of |scale|. For example, 100 = 64 + 32 + 4 uses
    // entries 6, 5 and 2, and -70 = -(64 + 4 + 2) uses reciprocal entries 6, 2 and 1.
    for (int j = 0; rest != 0; ++j, rest >>= 1) {
        if ((rest & 1) != 0)
            power = multiply(power, table[j]);
    }
    return power;
}

// word * power, rounded to the extended format unless the error bound leaves it open.
ApproximateRounding round(U128 word, Wide power)
{
    // Counts the leading zero bits across both halves. The word must be nonzero, since zero would
    // give 128 here.
    const int zeros = highHalf(word) != 0 ? std::countl_zero(highHalf(word))
                                          : 64 + std::countl_zero(lowHalf(word));
    // Shifting by zeros and setting the exponent to -zeros keeps the value equal to word while
    // setting the top bit. For example, word 1 becomes 2^127 with exponent -127.
    const Wide product = multiply(Wide{word << zeros, -zeros}, power);
    // Off by less than 42 units of the last of its 128 bits (the power's error and one more
    // cut-off), plus up to 34 when digits after the 38th were cut off from the word.
    const U128 mantissa = product.mantissa;
    // 128 units covers the 42 + 34 = 76 counted above, leaving room to spare.
    constexpr U128 kMargin = 128;

    // The 64-bit significand is mantissa >> 64, so its exponent is the product's exponent plus 64.
    std::int64_t exponent = product.exponent + 64;  // of a 64-bit significand
    int dropped = 64;
    if (exponent < kMinExponent) {
        // Below the smallest normal exponent, the significand is pinned to kMinExponent and
        // shortened by the shortfall. Each step of shortfall drops one more low bit, which yields
        // a subnormal significand.
        const std::int64_t subnormalShift = kMinExponent - exponent;
        // A shift above 63 would leave no significand bit at all; the exact path settles these
        // results near zero.
        if (subnormalShift > 63)
            return {Outcome::Undecided, {}};
        dropped += static_cast<int>(subnormalShift);
        exponent = kMinExponent;
    }
    // rest holds the bits to be rounded away; half is the weight of exactly one half unit in the
    // last place kept.
    const U128 rest = mantissa & ((static_cast<U128>(1) << dropped) - 1);
    const U128 half = static_cast<U128>(1) << (dropped - 1);
    // When rest lies within the margin of the midpoint, the true value may lie on either side of
    // it, so no direction can be promised. An exact tie also falls here, since its distance is 0,
    // so ties-to-even never has to be decided in this function.
    if ((rest > half ? rest - half : half - rest) <= kMargin)
        return {Outcome::Undecided, {}};
    std::uint64_t significand = static_cast<std::uint64_t>(mantissa >> dropped);
    // Rounds up only when clearly above the midpoint. The increment can wrap only when dropped is
    // 64 and all 64 kept bits are ones; then 2^64 is written as the top bit with the exponent
    // raised by one.
    if (rest > half && ++significand == 0) {
        significand = kTopBit;
        ++exponent;
    }
    // The test comes after rounding because the carry above can push a value at the largest
    // exponent over the limit.
    if (exponent > kMaxExponent)
        return {Outcome::Overflow, {}};
    return {Outcome::Value, {significand, exponent}};
}

}  // namespace

// Entry point: the word must be nonzero and |scale| below 8192, so powerOfTen needs at most 13
// table entries.
ApproximateRounding roundDecimalApproximately(U128 word, std::int64_t scale)
{
    return round(word, powerOfTen(scale));
}

}  // namespace calc
