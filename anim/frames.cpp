// Drawing steps of the engine: each frame is copied into the current picture
// and straight onto the screen window, in the current picture's palette.
#include "anim/anim.h"
#include "app/app.h"
#include "picture/picture.h"

// A memory context holding one bitmap in one palette.
struct BitmapContext {
  HDC hdc;
  HBITMAP hOldBitmap;
  HPALETTE hOldPalette;
};

static void SelectPictureInto(HDC hdc, HPALETTE hPalette, HPALETTE* phOld) {
  *phOld = 0;
  if (hPalette) {
    *phOld = SelectPalette(hdc, hPalette, FALSE);
    RealizePalette(hdc);
  }
}

static void OpenBitmapContext(BitmapContext* ctx, HDC hdcScreen, HBITMAP hBitmap,
                              HPALETTE hPalette) {
  ctx->hdc = CreateCompatibleDC(hdcScreen);
  SelectPictureInto(ctx->hdc, hPalette, &ctx->hOldPalette);
  ctx->hOldBitmap = (HBITMAP)SelectObject(ctx->hdc, hBitmap);
}

static void CloseBitmapContext(BitmapContext* ctx) {
  if (!ctx->hdc) return;
  if (ctx->hOldBitmap) SelectObject(ctx->hdc, ctx->hOldBitmap);
  if (ctx->hOldPalette) SelectPalette(ctx->hdc, ctx->hOldPalette, FALSE);
  DeleteDC(ctx->hdc);
}

static void BitmapSize(HBITMAP hBitmap, int* pWidth, int* pHeight) {
  BITMAP bm;
  bm.bmWidth = bm.bmHeight = 0;
  GetObject(hBitmap, sizeof(BITMAP), &bm);
  *pWidth = bm.bmWidth;
  *pHeight = bm.bmHeight;
}

static HDC OpenScreenContext(HPALETTE* phOld) {
  HDC hdc = GetDC(hScreenWnd);
  if (hdc) SelectPictureInto(hdc, hCurrentPalette, phOld);
  return hdc;
}

// The screen window's context for drawing a frame, with the frame's size; 0
// when the frame has no bitmap or there is no context.
static HDC OpenScreenForFrame(const AnimFrame* F, HPALETTE* phOld, int* pWidth, int* pHeight) {
  if (!F->hBitmap) return 0;
  HDC hdc = OpenScreenContext(phOld);
  if (hdc) BitmapSize(F->hBitmap, pWidth, pHeight);
  return hdc;
}

// The current picture's bitmap opened on hdcScreen; picture->hdc is 0 without one.
static void OpenCurrentPicture(BitmapContext* picture, HDC hdcScreen) {
  picture->hdc = 0;
  if (hCurrentBitmap) OpenBitmapContext(picture, hdcScreen, hCurrentBitmap, hCurrentPalette);
}

static void CloseScreenContext(HDC hdc, HPALETTE hOld) {
  if (hOld) SelectPalette(hdc, hOld, FALSE);
  ReleaseDC(hScreenWnd, hdc);
}

// The DBL partner of the frame at index: the next record when it belongs to
// the same sequence, else none (a DBL sequence of odd length shows its last
// frame alone).
static int16_t DblPartner(int16_t index) {
  int16_t next = index + 1;
  if (next > nLastFrame || FrameTable[next].hBitmap == 0) return -1;
  if (FrameTable[next].sequence != FrameTable[index].sequence) return -1;
  return next;
}

// Without a current picture the frames go to the screen window only, and a
// moving frame is then copied as it is, like a flip frame.
void DrawAnimationFrame(HWND hwnd, int16_t index) {
  (void)hwnd;
  AnimFrame* S = &FrameTable[SequenceStart[nCurrentSequence]];
  AnimFrame* F = &FrameTable[index];
  HPALETTE hOldScreenPalette;
  int w, h;
  HDC hdcScreen = OpenScreenForFrame(F, &hOldScreenPalette, &w, &h);
  if (!hdcScreen) return;
  BitmapContext picture, frame, partner;
  OpenCurrentPicture(&picture, hdcScreen);

  int moving = picture.hdc && (S->mode == MM_MOV || S->mode == MM_MOV_CLR);
  int16_t prevX = S->x - S->dx;
  int16_t prevY = S->y - S->dy;
  if (moving && hSavedBackground) {
    BitmapContext saved;
    OpenBitmapContext(&saved, hdcScreen, hSavedBackground, hCurrentPalette);
    BitBlt(picture.hdc, prevX, prevY, w, h, saved.hdc, prevX, prevY, SRCCOPY);
    CloseBitmapContext(&saved);
  }
  OpenBitmapContext(&frame, hdcScreen, F->hBitmap, F->hPalette);
  if (picture.hdc) BitBlt(picture.hdc, S->x, S->y, w, h, frame.hdc, 0, 0, SRCCOPY);

  int16_t g = (S->mode == MM_NONE && S->dblOrY0) ? DblPartner(index) : -1;
  int w2 = 0, h2 = 0;
  HDC hdcPartner = 0;
  partner.hdc = 0;
  if (g >= 0) {
    AnimFrame* G = &FrameTable[g];
    BitmapSize(G->hBitmap, &w2, &h2);
    // A bitmap is selected into one context at a time: a partner that shares
    // the frame's bitmap is copied from the frame's context.
    if (G->hBitmap != F->hBitmap) OpenBitmapContext(&partner, hdcScreen, G->hBitmap, G->hPalette);
    hdcPartner = partner.hdc ? partner.hdc : frame.hdc;
    if (picture.hdc) BitBlt(picture.hdc, G->x, G->y, w2, h2, hdcPartner, 0, 0, SRCCOPY);
  }

  if (moving) {
    int left = S->x < prevX ? S->x : prevX;
    int top = S->y < prevY ? S->y : prevY;
    int width = w + (S->dx < 0 ? -S->dx : S->dx);
    int height = h + (S->dy < 0 ? -S->dy : S->dy);
    BitBlt(hdcScreen, left - nScrollPosX, top - nScrollPosY, width, height, picture.hdc, left, top,
           SRCCOPY);
  } else {
    BitBlt(hdcScreen, S->x - nScrollPosX, S->y - nScrollPosY, w, h, frame.hdc, 0, 0, SRCCOPY);
    if (g >= 0)
      BitBlt(hdcScreen, FrameTable[g].x - nScrollPosX, FrameTable[g].y - nScrollPosY, w2, h2,
             hdcPartner, 0, 0, SRCCOPY);
  }
  CloseBitmapContext(&partner);
  CloseBitmapContext(&frame);
  CloseBitmapContext(&picture);
  CloseScreenContext(hdcScreen, hOldScreenPalette);
}

void DrawOverlayFrame(HWND hwnd, int16_t index) {
  (void)hwnd;
  AnimFrame* F = &OverlayTable[index];
  HPALETTE hOldScreenPalette;
  int w, h;
  HDC hdcScreen = OpenScreenForFrame(F, &hOldScreenPalette, &w, &h);
  if (!hdcScreen) return;
  int x = OverlayTable[0].x, y = OverlayTable[0].y;
  BitmapContext picture, frame;
  OpenCurrentPicture(&picture, hdcScreen);
  OpenBitmapContext(&frame, hdcScreen, F->hBitmap, F->hPalette);
  if (picture.hdc) BitBlt(picture.hdc, x, y, w, h, frame.hdc, 0, 0, SRCCOPY);
  BitBlt(hdcScreen, x - nScrollPosX, y - nScrollPosY, w, h, frame.hdc, 0, 0, SRCCOPY);
  CloseBitmapContext(&frame);
  CloseBitmapContext(&picture);
  CloseScreenContext(hdcScreen, hOldScreenPalette);
}

void RestoreSavedBackground(HWND hwnd, HBITMAP hDest, HBITMAP hSource) {
  (void)hwnd;
  if (!hDest || !hSource) return;
  HPALETTE hOldScreenPalette;
  HDC hdcScreen = OpenScreenContext(&hOldScreenPalette);
  if (!hdcScreen) return;
  int w, h;
  BitmapSize(hSource, &w, &h);
  BitmapContext dest, source;
  OpenBitmapContext(&dest, hdcScreen, hDest, hCurrentPalette);
  OpenBitmapContext(&source, hdcScreen, hSource, hCurrentPalette);
  BitBlt(dest.hdc, 0, 0, w, h, source.hdc, 0, 0, SRCCOPY);
  BitBlt(hdcScreen, -nScrollPosX, -nScrollPosY, w, h, dest.hdc, 0, 0, SRCCOPY);
  CloseBitmapContext(&source);
  CloseBitmapContext(&dest);
  CloseScreenContext(hdcScreen, hOldScreenPalette);
}
