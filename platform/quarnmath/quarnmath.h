#ifndef QUARNMATH_H
#define QUARNMATH_H

/* Vector operations on arrays of 32-bit floats. Every function takes pointers to the first
 * element and signed 32-bit counts and returns a status: QMATH_OK or a negative error code,
 * in which case the outputs are left as they were. */

#include <stdint.h>

#if defined(QUARNMATH_BUILDING)
#define QMATH_API __attribute__((visibility("default")))
#else
#define QMATH_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum
{
    QMATH_OK = 0,
    QMATH_ERR_NULL_PTR = -1, /* a required pointer is null */
    QMATH_ERR_SIZE = -2,     /* a count is zero or negative, or a size overflows */
    QMATH_ERR_ARG = -3       /* an unsupported data type or algorithm */
};

/* The data type and algorithm codes of the convolution: 32-bit floats, direct summation. */
enum
{
    QMATH_TYPE_F32 = 13,
    QMATH_CONV_DIRECT = 0
};

/* out[i] = sqrt(re[i]^2 + im[i]^2) for i < n. */
QMATH_API int32_t QMath_Magnitude(const float *re, const float *im, int32_t n, float *out);

/* out[i] = a[i] * b[i] for i < n; out may be a or b. */
QMATH_API int32_t QMath_Mul(const float *a, const float *b, int32_t n, float *out);

/* *pmax = the largest value of src[0..n-1]; NaN values are passed over (NaN only when all
 * are NaN). n <= 0 leaves *pmax untouched and returns QMATH_ERR_SIZE. */
QMATH_API int32_t QMath_Max(const float *src, int32_t n, float *pmax);

/* out[i] = src[i] * c for i < n; out may be src. */
QMATH_API int32_t QMath_MulConst(const float *src, float c, int32_t n, float *out);

/* *psize = bytes of work buffer that QMath_Convolve needs for inputs of len1 and len2 values
 * (may be 0). type must be QMATH_TYPE_F32 and algorithm QMATH_CONV_DIRECT. */
QMATH_API int32_t QMath_ConvolveGetBufferSize(int32_t len1, int32_t len2, int32_t type,
                                              int32_t algorithm, int32_t *psize);

/* The full linear convolution: out[t] = sum of a[t - j] * b[j] over 0 <= j < len2 and
 * 0 <= t - j < len1, for t = 0 .. len1 + len2 - 2. out must not overlap a or b; buffer is the
 * work buffer sized by QMath_ConvolveGetBufferSize. */
QMATH_API int32_t QMath_Convolve(const float *a, int32_t len1, const float *b, int32_t len2,
                                 float *out, int32_t algorithm, void *buffer);

#ifdef __cplusplus
}
#endif

#endif
