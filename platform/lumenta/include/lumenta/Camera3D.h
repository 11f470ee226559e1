#pragma once
// CCamera3D: the camera of a 3D view. An orthographic camera looks at a
// centre point from a direction (the unit vector from the centre towards the
// eye) with an up vector; `half` is the model distance from the centre to the
// top edge of the window. The scene radius keeps the near and far planes
// around everything the view shows, whatever the direction.
//
// Turning moves the direction and the up vector around the centre, panning
// moves the centre in the window's plane, zooming changes `half`; fitting
// puts a box in the middle with a small margin. Apply loads the model
// transform, the projection and the viewport into a draw function.
#include <array>

class vgl_DrawFun;

class CCamera3D {
public:
    using Vec = std::array<double, 3>;

    CCamera3D();

    const Vec& GetCentre() const { return m_centre; }
    const Vec& GetDirection() const { return m_direction; }
    const Vec& GetUp() const { return m_up; }
    // The window's right-hand direction in the model.
    Vec GetRight() const;
    double GetHalfHeight() const { return m_half; }
    double GetSceneRadius() const { return m_radius; }

    void SetCentre(const Vec& centre) { m_centre = centre; }
    // Looks along -direction with the up vector made square to it; false (and
    // nothing changed) for a null direction or an up vector along it.
    bool SetDirection(const Vec& direction, const Vec& up);
    // Held to a positive value.
    void SetHalfHeight(double half);
    void SetSceneRadius(double radius);

    // Turns by a drag of (dx, dy) pixels in a window `height` pixels high: a
    // drag across the whole height turns by half a turn.
    void Rotate(double dx, double dy, int height);
    // Moves the scene with the cursor by (dx, dy) pixels (y downwards).
    void Pan(double dx, double dy, int height);
    // factor > 1 zooms in (the scene looks larger).
    void Zoom(double factor);
    // Centres the box and sizes `half` so that it fits a window of the aspect
    // (width / height); false for an empty box.
    bool Fit(const double low[3], const double high[3], double aspect);

    // The model transform, the orthographic projection and the viewport of a
    // window of the size.
    void Apply(vgl_DrawFun& drawFun, int width, int height) const;

private:
    Vec m_centre{0, 0, 0};
    Vec m_direction;
    Vec m_up;
    double m_half = 10;
    double m_radius = 100;
};
