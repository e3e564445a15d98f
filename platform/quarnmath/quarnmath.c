#include "quarnmath.h"

#include <math.h>
#include <string.h>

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

int32_t QMath_Max(const float *src, int32_t n, float *pmax)
{
    if (!src || !pmax)
        return QMATH_ERR_NULL_PTR;
    if (n <= 0)
        return QMATH_ERR_SIZE;
    /* A comparison with NaN is false, so NaN values never win; the select form vectorises. */
    float largest = -INFINITY;
    for (int32_t i = 0; i < n; ++i)
        largest = src[i] > largest ? src[i] : largest;
    if (largest == -INFINITY) {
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

    /* Convolution is symmetric in its inputs: run the inner loop over the longer one, so
     * that it is long and contiguous, and the outer loop over the (short) filter. */
    const float *restrict longer = len1 >= len2 ? a : b;
    const float *shorter = len1 >= len2 ? b : a;
    const int32_t nlong = len1 >= len2 ? len1 : len2;
    const int32_t nshort = len1 >= len2 ? len2 : len1;

    memset(out, 0, (size_t)(nlong + nshort - 1) * sizeof *out);
    for (int32_t j = 0; j < nshort; ++j) {
        const float w = shorter[j];
        float *restrict o = out + j;
        for (int32_t t = 0; t < nlong; ++t)
            o[t] += longer[t] * w;
    }
    return QMATH_OK;
}
