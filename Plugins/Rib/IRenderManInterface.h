#pragma once

#include <cstdint>
#include <vector>

#include <OgrePrerequisites.h>

namespace zelkcore {

// How a parameter's value is written: one float, a string, or three floats (a colour, a point or
// a vector). Any other type writes the parameter's name without a value.
enum PARAM_TYPE : int32_t {
    PARAM_FLOAT = 0,
    PARAM_STRING = 1,
    PARAM_FLOAT3 = 2,
};

// The RenderMan requests the scene writer needs, one operation a request, each writing its request
// as text into the open scene file and nothing when no file is open. A parameter list is three
// parallel arrays of `count` entries: names written as they are (so that a name may carry its
// inline type, "float samples"), values pointing to what the type says, and the types.
class IRenderManInterface {
public:
    virtual void Initialize() = 0;
    virtual int DeInitialize() = 0;

    virtual void I_FrameBegin(int number) = 0;
    virtual void I_FrameEnd() = 0;
    virtual void I_WorldBegin() = 0;
    virtual void I_WorldEnd() = 0;
    virtual void I_AttributeBegin() = 0;
    virtual void I_AttributeEnd() = 0;
    virtual void I_TransformBegin() = 0;
    virtual void I_TransformEnd() = 0;
    virtual void I_Hider(const char* name, int count, const char* const names[], const void* const values[],
                         const PARAM_TYPE types[]) = 0;
    virtual void I_Display(const char* name, int count, const char* const names[], const void* const values[],
                           const PARAM_TYPE types[]) = 0;
    virtual void I_Format(int width, int height, float aspect) = 0;
    virtual void I_Projection(const char* name, int count, const char* const names[], const void* const values[],
                              const PARAM_TYPE types[]) = 0;
    virtual void I_ShadingInterpolation(const char* name) = 0;
    virtual void I_Attribute(const char* name, int count, const char* const names[], const void* const values[],
                             const PARAM_TYPE types[]) = 0;
    // Names the light "light<n>" by a counter that counts every light written, and switches it on.
    virtual void I_LightSource(const char* shader, int count, const char* const names[], const void* const values[],
                               const PARAM_TYPE types[]) = 0;
    virtual void I_Surface(const char* shader, int count, const char* const names[], const void* const values[],
                           const PARAM_TYPE types[]) = 0;
    virtual void I_Color(float r, float g, float b) = 0;
    virtual void I_Opacity(float r, float g, float b) = 0;
    virtual void I_Sides(int sides) = 0;
    virtual void I_PixelSamples(float x, float y) = 0;
    // The engine's matrices are row-major with the translation in the last column; RenderMan reads
    // the transpose, so both write the elements column by column.
    virtual void I_Transform(const Ogre::Matrix4& matrix) = 0;
    virtual void I_ConcatTransform(const Ogre::Matrix4& matrix) = 0;
    virtual void I_Translate(float x, float y, float z) = 0;
    virtual void I_Rotate(float degrees, float x, float y, float z) = 0;
    // Triangles over the vertices of `vertexData`, three indices a triangle; only the vertices the
    // triangles use are written, numbered in ascending order of their index.
    virtual void I_PointsPolygons(const Ogre::VertexData* vertexData, const std::vector<uint32_t>& indices) = 0;

protected:
    // The writer is used as a plain object, never destroyed through the interface.
    ~IRenderManInterface() = default;
};

} // namespace zelkcore
