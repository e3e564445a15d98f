#include "quarnmath.h"

#include <math.h>
#include <string.h>

/* The loops worth wider vectors get a copy for AVX2, chosen when the program loads. AVX2
 * brings no fused multiply-add, so every result stays as the baseline code rounds it. */
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
#define QUARNMATH_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define QUARNMATH_VECTOR_CLONES
#endif

int32_t QMath_Magnitude(const float *re, const float *im, int32_t n, float *out)
{
    if (!re || !im || !out)
        return QMATH_ERR_NULL_PTR;
    if (n <= 0)
        return QMATH_ERR_SIZE;
    for (int32_t i = 0; i < n; ++i)
        out[i] = sqrtf(re[i] * re[i] + im[i] * im[i]);
    return QMATH_OK;
}

int32_t QMath_Mul(const float *a, const float *b, int32_t n, float *out)
{
    if (!a || !b || !out)
        return QMATH_ERR_NULL_PTR;
    if (n <= 0)
        return QMATH_ERR_SIZE;
    for (int32_t i = 0; i < n; ++i)
        out[i] = a[i] * b[i];
    return QMATH_OK;
}

/* Lane l keeps the running "src[i] > largest" maximum of the values i = l (mod lanes): as many
 * independent chains as the vector unit takes, where one chain would wait for each
 * comparison. Which number is largest does not depend on the order; only the sign of a zero
 * maximum does, which the caller settles. NaN values never win a comparison. */
typedef float vec_f __attribute__((vector_size(32)));
typedef int32_t vec_i __attribute__((vector_size(32)));
enum
{
    vec_len = sizeof(vec_f) / sizeof(float),
    vec_count = 4,
    lanes = vec_count * vec_len
};

QUARNMATH_VECTOR_CLONES
static float lane_max(const float *src, int32_t n)
{
    vec_f largest[vec_count];
    for (int v = 0; v < vec_count; ++v)
        for (int l = 0; l < vec_len; ++l)
            largest[v][l] = -INFINITY;
    int32_t i = 0;
    for (; i + lanes <= n; i += lanes)
        for (int v = 0; v < vec_count; ++v) {
            vec_f x;
            memcpy(&x, src + i + v * vec_len, sizeof x);
            const vec_i greater = x > largest[v];
            largest[v] = (vec_f)(((vec_i)x & greater) | ((vec_i)largest[v] & ~greater));
        }
    float result = -INFINITY;
    for (int v = 0; v < vec_count; ++v)
        for (int l = 0; l < vec_len; ++l)
            result = largest[v][l] > result ? largest[v][l] : result;
    for (; i < n; ++i)
        result = src[i] > result ? src[i] : result;
    return result;
}

int32_t QMath_Max(const float *src, int32_t n, float *pmax)
{
    if (!src || !pmax)
        return QMATH_ERR_NULL_PTR;
    if (n <= 0)
        return QMATH_ERR_SIZE;
    float largest = lane_max(src, n);
    if (largest == 0) {
        /* One pass in order keeps the first of equal values: of -0 and +0 the first zero. */
        int32_t i = 0;
        while (src[i] != 0)
            ++i;
        largest = src[i];
    } else if (largest == -INFINITY) {
        /* Either every value is -inf or NaN: NaN only when none is a number. */
        int32_t i = 0;
        while (i < n && isnan(src[i]))
            ++i;
        largest = i < n ? -INFINITY : src[0];
    }
    *pmax = largest;
    return QMATH_OK;
}

int32_t QMath_MulConst(const float *src, float c, int32_t n, float *out)
{
    if (!src || !out)
        return QMATH_ERR_NULL_PTR;
    if (n <= 0)
        return QMATH_ERR_SIZE;
    for (int32_t i = 0; i < n; ++i)
        out[i] = src[i] * c;
    return QMATH_OK;
}

static int convolution_sizes_ok(int32_t len1, int32_t len2)
{
    /* The output holds len1 + len2 - 1 values; that count must fit in an int32_t. */
    return len1 > 0 && len2 > 0 && len1 <= INT32_MAX - len2;
}

int32_t QMath_ConvolveGetBufferSize(int32_t len1, int32_t len2, int32_t type, int32_t algorithm,
                                    int32_t *psize)
{
    if (!psize)
        return QMATH_ERR_NULL_PTR;
    if (type != QMATH_TYPE_F32 || algorithm != QMATH_CONV_DIRECT)
        return QMATH_ERR_ARG;
    if (!convolution_sizes_ok(len1, len2))
        return QMATH_ERR_SIZE;
    *psize = 0; /* direct summation works in the output itself */
    return QMATH_OK;
}

/* Values lo .. hi of the full convolution, tap by tap as in the plain definition: each starts
 * at 0 and takes its terms longer[t - j] * shorter[j] in ascending j, only those inside both
 * inputs. Serves the ends, where the terms run out, and what the blocks leave over. */
static void convolution_by_taps(const float *restrict longer, int32_t nlong,
                                const float *restrict shorter, int32_t nshort, float *restrict out,
                                int32_t lo, int32_t hi)
{
    for (int32_t t = lo; t <= hi; ++t)
        out[t] = 0;
    for (int32_t j = 0; j < nshort; ++j) {
        const float w = shorter[j];
        const int32_t first = lo > j ? lo : j;
        const int32_t last = hi < nlong - 1 + j ? hi : nlong - 1 + j;
        for (int32_t t = first; t <= last; ++t)
            out[t] += longer[t - j] * w;
    }
}

/* Values t = nshort - 1 .. nlong - 1, where every term lies inside longer, by blocks of
 * conv_block outputs that stay in registers over all the terms; each sum is formed in the
 * same order as convolution_by_taps forms it. Returns the first t left over. */
enum
{
    conv_vectors = 8,
    conv_block = conv_vectors * vec_len
};

QUARNMATH_VECTOR_CLONES
static int32_t convolution_inner(const float *restrict longer, int32_t nlong,
                                 const float *restrict shorter, int32_t nshort, float *restrict out)
{
    int32_t t = nshort - 1;
    for (; t + conv_block <= nlong; t += conv_block) {
        vec_f sum[conv_vectors];
        for (int v = 0; v < conv_vectors; ++v)
            sum[v] = (vec_f){0};
        for (int32_t j = 0; j < nshort; ++j) {
            const float w = shorter[j];
            const float *x = longer + t - j;
            for (int v = 0; v < conv_vectors; ++v) {
                vec_f xv;
                memcpy(&xv, x + v * vec_len, sizeof xv);
                sum[v] += xv * w;
            }
        }
        for (int v = 0; v < conv_vectors; ++v)
            memcpy(out + t + v * vec_len, &sum[v], sizeof sum[v]);
    }
    return t;
}

int32_t QMath_Convolve(const float *a, int32_t len1, const float *b, int32_t len2, float *out,
                       int32_t algorithm, void *buffer)
{
    (void)buffer; /* the direct algorithm needs no work memory */
    if (!a || !b || !out)
        return QMATH_ERR_NULL_PTR;
    if (algorithm != QMATH_CONV_DIRECT)
        return QMATH_ERR_ARG;
    if (!convolution_sizes_ok(len1, len2))
        return QMATH_ERR_SIZE;

    /* The terms of each value are summed in the order of the shorter input's index (b's when
     * both are as long): the smoothing results depend on that order to the last bit. */
    const float *longer = len1 >= len2 ? a : b;
    const float *shorter = len1 >= len2 ? b : a;
    const int32_t nlong = len1 >= len2 ? len1 : len2;
    const int32_t nshort = len1 >= len2 ? len2 : len1;

    const int32_t rest = convolution_inner(longer, nlong, shorter, nshort, out);
    convolution_by_taps(longer, nlong, shorter, nshort, out, 0, nshort - 2);
    convolution_by_taps(longer, nlong, shorter, nshort, out, rest, nlong + nshort - 2);
    return QMATH_OK;
}
