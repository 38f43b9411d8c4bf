/*
 * libOVFace: face picture preparation for a host outside the program, and the plane, bitmap and
 * comparison routines it is built from. Plain C functions without state between calls.
 *
 * Conventions:
 * - A bad argument is reported by one line on standard output and a failure result: routines that
 *   answer a truth value give false for failure, the others 0 for success and -1 for failure
 *   (OVFace_ImageProc has its own codes below).
 * - Planes are packed 8-bit samples: a row follows the previous one directly unless a stride is given.
 *   Integer halving rounds toward zero.
 * - The caller owns every buffer; the library keeps none of them after a call returns.
 */
#ifndef OVFACE_H
#define OVFACE_H

#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>

#if defined(__GNUC__)
#define OVFACE_API __attribute__((visibility("default")))
#else
#define OVFACE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Records --------------------------------------------------------------------------------- */

/* One plane of a picture: 24 bytes. */
typedef struct tagDWRPlane
{
    uint8_t *pucData;
    int32_t nWidth;
    int32_t nHeight;
    int32_t nStride;
    int32_t nReserved;
} tagDWRPlane;

enum
{
    OVFACE_PLANE_Y = 0,
    OVFACE_PLANE_U = 1,
    OVFACE_PLANE_V = 2
};

/* A three-plane YUV 4:2:0 picture: Y, U and V in that order (72 bytes). */
typedef struct tagDWRImgParam
{
    tagDWRPlane astPlane[3];
} tagDWRImgParam;

/* Parameters of OVFace_ImageProc. */
typedef struct tagFaceProcParam
{
    const char *pcModelPath; /* the detector's model file (a frontal-face cascade); must not be null */
    float fGrayRatio;        /* share of chroma samples equal to 128 above which the picture is grey */
    float fEyeDistance;      /* expected eye distance in pixels; the face region must be twice as wide */
    int32_t nFaceSize;       /* target face width in pixels */
} tagFaceProcParam;

/* Rectangle of the face picture within the output: left, top, right, bottom (inclusive). */
typedef struct tagFaceRect
{
    int32_t nLeft;
    int32_t nTop;
    int32_t nRight;
    int32_t nBottom;
} tagFaceRect;

/* A planar picture for the bitmap conversion: 8-byte fields at fixed offsets (112 bytes). */
typedef struct tagMwPictureData2
{
    uint8_t *pucY;        /* 0 */
    uint8_t *pucU;        /* 8 */
    uint8_t *pucV;        /* 16 */
    uint64_t ulReserved0; /* 24 */
    uint64_t ulYStride;   /* 32: set by DWR_Yuv_To_Bmp, not read */
    uint64_t ulUVStride;  /* 40: the chroma line stride the routines read */
    uint64_t ulUVStride2; /* 48: set by DWR_Yuv_To_Bmp, not read */
    uint64_t ulReserved1; /* 56 */
    uint64_t ulHeight;    /* 64: rows */
    uint64_t ulWidth;     /* 72: samples per row */
    uint64_t ulReserved2; /* 80 */
    uint64_t ulReserved3; /* 88 */
    uint8_t *pucOut;      /* 96: 32-bit pixels (blue, green, red, 0) */
    uint64_t ulOutBytes;  /* 104: grows by 4 for every pixel written */
} tagMwPictureData2;

/* The BMP file and info headers with natural alignment, then the pixel data (64 bytes). */
typedef struct tagBMPData
{
    uint16_t usType; /* 0: "BM"; bytes 2-3 are padding */
    uint32_t uiFileSize;
    uint16_t usReserved1;
    uint16_t usReserved2;
    uint32_t uiOffBits;
    uint32_t uiInfoSize;
    int32_t iWidth;
    int32_t iHeight; /* positive: rows bottom-up */
    uint16_t usPlanes;
    uint16_t usBitCount;
    uint32_t uiCompression;
    uint32_t uiSizeImage;
    int32_t iXPelsPerMeter;
    int32_t iYPelsPerMeter;
    uint32_t uiClrUsed;
    uint32_t uiClrImportant;
    uint8_t *pucPixels; /* 56 */
} tagBMPData;

/* ---- Face picture preparation ------------------------------------------------------------------ */

/* Results of OVFace_ImageProc. */
enum
{
    OVFACE_OK = 0,
    OVFACE_REJECTED = -1,   /* the result word says why */
    OVFACE_ERR_OUTPUT = -2, /* output picture pointer null */
    OVFACE_ERR_INPUT = -3,  /* input picture pointer null */
    OVFACE_ERR_MODEL = -4,  /* model path null, or the model cannot be loaded */
    OVFACE_ERR_SIZE = -5    /* nFaceSize not positive, or fEyeDistance not a positive number */
};

/* The result word of OVFace_ImageProc. */
enum
{
    OVFACE_DONE = 0,
    OVFACE_NO_FACE = 1,
    OVFACE_GRAY = 3,
    OVFACE_FACE_TOO_SMALL = 4
};

/* Size of the output picture. */
enum
{
    OVFACE_OUT_SIZE = 426,
    OVFACE_OUT_CHROMA_SIZE = 213
};

/*
 * Finds the largest face in a YUV 4:2:0 picture, cuts a region of twice its size around it, rejects
 * grey pictures and too small faces, brings the face to nFaceSize and pastes it into the centre of a
 * 426 x 426 picture (white luma, neutral chroma). Input planes must be packed (each plane's width is
 * its stride); the output planes need room for 426 x 426 and 213 x 213 samples. The result word and
 * the rectangle are written unless an argument is refused. Answers one of the OVFACE_ codes above.
 */
OVFACE_API int OVFace_ImageProc(const tagFaceProcParam *pstParam, const tagDWRImgParam *pstImageIn,
                                tagDWRImgParam *pstImageOut, int32_t *pnResult, tagFaceRect *pstRect);

/* Copies the 15-character version text and its terminating zero into the buffer: 0, or -1 when the
 * buffer is null or nMaxLength (read as unsigned) is not above 15. */
OVFACE_API int OVFace_ImageProc_GetVersion(int32_t nMaxLength, char *pcVersion);

/* ---- Plane routines ---------------------------------------------------------------------------- */

/* Releases a buffer allocated with malloc. */
OVFACE_API void FreeImgMemory(void *pBuffer);

/* Copies nRows rows of nRowLength samples from src + nTop * nSrcStride + nLeft into packed dst. */
OVFACE_API bool TailorFaceData(const uint8_t *pucSrc, int32_t nSrcStride, uint8_t *pucDst, int32_t nLeft, int32_t nTop,
                               int32_t nRows, int32_t nRowLength);

/* Writes the first 19/20 of the rows, and of each row, of packed src at dst + nTop * nDstStride + nLeft.
 * The caller keeps the pasted block inside dst. */
OVFACE_API bool PasteFaceData(const uint8_t *pucSrc, int32_t nRows, int32_t nRowLength, uint8_t *pucDst, int32_t nLeft,
                              int32_t nTop, int32_t nUnused, int32_t nDstStride);

/* Resamples a plane by 1 / fScale (fScale > 1 shrinks) into packed dst of trunc(size / fScale) samples
 * per side, each rounded down to even. */
OVFACE_API bool InterpBilinear(const uint8_t *pucSrc, int32_t nWidth, int32_t nHeight, uint8_t *pucDst, float fScale);

/* Resamples a whole plane to the given size. */
OVFACE_API int RegionInterpBilinear(const uint8_t *pucSrc, int32_t nSrcWidth, int32_t nSrcHeight, int32_t nDstWidth,
                                    int32_t nDstHeight, uint8_t *pucDst);

/* Chroma planes of a nWidth x nHeight picture between quarter size (4:2:0) and full size (4:4:4). */
OVFACE_API bool YUV420p_To_YUV444(const uint8_t *pucU, const uint8_t *pucV, int32_t nWidth, int32_t nHeight,
                                  uint8_t *pucFullU, uint8_t *pucFullV);
OVFACE_API bool YUV444_To_YUV420p(const uint8_t *pucFullU, const uint8_t *pucFullV, int32_t nWidth, int32_t nHeight,
                                  uint8_t *pucU, uint8_t *pucV);

/* ---- Bitmap conversion -------------------------------------------------------------------------- */

/* Chroma-to-colour tables, indexed by a chroma sample v: floor(f * (v - 128)). */
OVFACE_API extern const int16_t gasB[256];  /* f = 1.7715, blue from U */
OVFACE_API extern const int16_t gacGf[256]; /* f = 0.3438, green from U */
OVFACE_API extern const int16_t gacGl[256]; /* f = 0.7137, green from V */
OVFACE_API extern const int16_t gasR[256];  /* f = 1.401, red from V */

/* The valid area of a dewarped picture, which carries a border of Y 16 or chroma 0. Writes zeros when
 * no row is valid. */
OVFACE_API void IW_GetUndistortInfo(const tagMwPictureData2 *pstPicData, int32_t *pnValidWidth, int32_t *pnValidHeight);

/* Converts a packed I420 picture of the picture's size into 32-bit pixels at pucOut, bottom row first;
 * pixels outside the valid area get a fixed dark colour. The picture's plane pointers are kept. */
OVFACE_API int VORN_MW_YUV2RGB(tagMwPictureData2 *pstPicData, const uint8_t *pcOriYuvBuf);

/* Fills a 32-bit BMP header for the picture's size, with pucOut as pixel data. */
OVFACE_API int VORN_IVA_MySaveBmp(const tagMwPictureData2 *pstParseVideoData, tagBMPData *pstBmpData);

/* Converts a picture into a 96 x 112 bitmap; the header's pixel pointer needs room for 43008 bytes. */
OVFACE_API int DWR_Yuv_To_Bmp(const tagDWRImgParam *pstImage, tagBMPData *pstBmpData);

/* ---- Comparison --------------------------------------------------------------------------------- */

/* Similarity score 0..1 of two feature vectors of nLengthBytes bytes (floats) from their cosine. -1 when a
 * vector is null, holds no whole value, or is all zeros. */
OVFACE_API int DWR_Interface_Compare(const float *pfFeatureA, const float *pfFeatureB, int32_t nLengthBytes,
                                     float *pfScore);

/* Kept for hosts that route their logging through the library; writes nothing. */
OVFACE_API int write_log(FILE *pstStream, const char *pcFormat, ...);

#ifdef __cplusplus
}
#endif

#endif /* OVFACE_H */
