/*
 * Supplies a fixed set of dialog and button pictures from data compiled into the program, so that
 * asking for one of them starts no look-up in the base style. A request enters through the proxy
 * style's two overrides, which both ask builtInPixmap; that finds the table entry, undoes the
 * base64 and the compression, and copies the rows into an image. A null pixmap means there is no
 * picture, and the overrides then hand the request to the base style. The style object is made on
 * first use and shared by later callers.
 */
#include "ui/BuiltInIcons.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QProxyStyle>
#include <cstring>

namespace vx {

namespace {

// Width and height must agree with the data, since the decoder compares the unpacked length with
// width * height * 4 and rejects the entry if they differ. A 16 by 14 picture has to unpack to 896
// bytes.
struct Picture {
    QStyle::StandardPixmap sp;
    int width;
    int height;
    const char* data; // premultiplied ARGB rows, compressed (qCompress), in base 64
};

// clang-format off
const Picture kPictures[] = {
    {QStyle::SP_MessageBoxInformation, 32, 32,
     "AAAQAHja7ZfRDoAgCEXv//+BX2sv5cglAoK0Fptv0jkFYwTIo5RSuYOAoM+fhaeLlDlzsbK9QusgYgP3M72OGsZ2chB/cyOf"
     "c1DX28DmHDz7TcKnPbmT/eSg4o9qb6iBic95GPjmGffzP8N3mT8Kfv/ub+C7zIEFNgn7/Jl49GxmLwibt4r9LJPdHFY8rvyV"
     "Hfm8X6Uu9K7Xft7lD11GTO99nLpI+FH/JBwf+yKb3xwS+eh7PoGP6J7TOGhyDrA0+hA="},
    {QStyle::SP_MessageBoxWarning, 32, 32,
     "AAAQAHjaxZVREoAgCES9/w08Lf00ZYYICKwz+9f4Xmhba65FQ6oXNaI3tQ5f9uDQeyc0P9mBZ9c5IPkyO98Bydex8xxYxpNc"
     "vszOd0Dyl+e75cc4IPni/VbxzxyQfNU3vmX7HZB8dcep+TYHU88Gd7K554P/C7b9rJH5rv0CZ+BjWx14vv/dY2bgPk+vewg/"
     "4B7eDmh+3Qwm9u8eJmdmc13APZOVVRFXsi+B+5L1"},
    {QStyle::SP_MessageBoxCritical, 32, 32,
     "AAAQAHja1ZZRCsAgDEN7/xt4WscYgzHnmtSEsYJ/2vcQ2xrBRO/vyxUZ1+XBcpUeq+wVBxX7WK21/hWbc/CwMYf5uT1QRrZ3"
     "7jDPdwbCzvY+8/N8WV5m7+iwlpdhj3zuXu/5WfbogL8rJPha4N62gn3yDwfunIL9V/6X9+94fyjfVX9IDbj6D9KDnP0X7cGO"
     "+cPwHfOXncHK/8c73/v/ytkRlZ6oYjscWLbSocq+OlQ8rtwqu+Jx5yrYTx7ICmMouRv1MD5Y"},
    {QStyle::SP_MessageBoxQuestion, 32, 32,
     "AAAQAHja1ZfRDoAgCEX5/z/wa62HcswVwuWSi8039ZyUFEX80VrrVpOC0POvguniZa5cUDYrog5M9h3ntJ3GPud6bEkHN9ty"
     "AR1C371aD8ABWvcEX+ekO99I/NkhlO8Edoqf2PcnfuqMA9l0Pnge/Z6fPI/1/QQ5kPYe4hNzH7r3kv+9URuUrf/MNuqC0nxz"
     "1kU72cMh43GPz9TIV//uddF9WfX5NP7V5Y3Jrse1i4df9Sax+PJd7OYPh418mXN+A1+qcy7iEBlzAHbGFgM="},
    {QStyle::SP_DialogYesButton, 16, 14,
     "AAADgHjaY2BABUzMzNzqZno9dsEex4PTom+GZMTedgjxPKllaTiFmZVFgAEPEJQU8fCMC7q17+LxvxsvHfw/bf/q/xN3Lvm/"
     "8Mim/+tP7vnvlxpxV0xeKgybXm4BXqPClspXh26f/7/o5Nb/0w6s/j8BqLd3+8L/3dsXgPHsg2v/V05oeQe0xw3VzUycLlF+"
     "N07dv/p/2emd/2ceWvt/4u5lKHpheP7hDf/9UyJuM7Mw88P0C8uKh+46cfDv6nN7/88+sv7/pD3L//dtX/S/B00vDK8+vO2f"
     "rJZyMUy/kZPlohN3Lv2fe3zT/yn7Vv7v37EYqBfT7vaNs8F41cmd/809HbbA9DsEexzbfvUYVj+D9W2a879mSf//umUT/zev"
     "nf5/5r5V/92j/E/C9Ju4Wq/cdeU4Vj83rJzyv3RW2//K+d1w/StP7Phv6eO4E6ZfXFEmft2Rnf9AemF+7tw673/Z7I7/eRPr"
     "/5fMaEXRv+bojv9K+uo1MP2gdOGTFH4fFM+dW+b9r1064X92b/X/zO5KDP2Tti3+H12Q8oCFg00KNe2IelT2Nr3Lbqv4H1eT"
     "+z+lpRhDf9uamf/7F834LKkil4AlCTHJaCjmhWYnPO5bMuN/Xm8tXH/13O7/83et+Z9Ulv1USV+jHuRkNL0gPicoKbCwsxkZ"
     "u1rv8owLvplSmfsqrbrglXdc8G0zT/uDbJzs1kA1YkDMi8UMRpAbgJgViDmAmAeYLiWZWJhloOo5oXLMULVgAABVEHba"},
    {QStyle::SP_DialogNoButton, 16, 15,
     "AAADwHjaY2BABUxMrHwqKo6Trazijvr5FV338sq7am4efUhe3qKOgYGRhQEP4OWVdnF1zbl16NDVf6tWnfjf2Ljpf3392v8z"
     "Z+76v3Tp/j9WVonnWVn51LHp5eQUs8jNnfDmwIEb/2fP3vu/oWHj/4qK1f/LypYA8SIwnj17938fn+JHzMycksh6GRmZ2Gxs"
     "Uq8dO3bn/+LFB/+3tGwG6l0L1LMUrheGlyw58N/IKGwvsn5JSf28XbvO/1m58vj/3t7t/6ur1wPVLgfixRj6Qbi1dfFHNjZh"
     "M5h+A4OgDceP3/4/bdpuoH83/C8vX4nibhguLV0IxkuXHvgvLW1SBdPv7Jx2as2aE/+bmjYB3b0GQy9IT1HRgv+FhQv+Fxcv"
     "/D9nzp7/BgbBm2H6HRySj82de/B/ZeU6oPplKO4uKVn4Pz9/HhDPB+pfCNY/f/6+/7q6/mth+vX0/FauXHkS6O4VKHoLC+f/"
     "z8qa8z83dy6KflAYionp5sH0CwurRU+btvUnsrtzc+f8T0+fgaEfYv60N8B0oIkchWZmsadmzdoJVD/jf0rK1P/JyVOx6l+y"
     "ZP8/LS2vpejph4WFW8HHp+RxW9vK//HxEzH0FxTM/79w4b7/trZp1xgZWbjRtDMCMRvQDG0Tk5izfX1rfk2cuOV/Tc0yYFpa"
     "C053ra1LvujpBe4C5g8ZUHIFZRXkbAPEHEAsCMRSAgJKOdra3hvt7JIuWFvHnVVXd1vFzS0VA5STBWJRIOYBYmYsbgBhUB5j"
     "h6rhB2IBUNaC2skK1ccI0wQAPERyjQ=="},
    {QStyle::SP_DialogOkButton, 16, 16,
     "AAAEAHjaY2AgCFh0DPXPhcREvA6ORuCgqLBXIpJimwhrZ5DPqSj6WjW39z86NrAzv0uEfoWcyuJvWPXbW9zDoYedT1AgF0gz"
     "gvSnFeV8y+6u/o+Otc0Nselnt3S0feoZHvgXyBYH6U/ITv0WXZn1Hx2rGGih62c3t7N+3Ld81n+32CCQfgk2NjZbv6iQ70GZ"
     "sf/RsYKWKrJ+NmMrs0c9S2f+r5jX/T+6PPOfpqn+ax1rk49hhcn/w4tSMLCkgswNmF5dI/0HrfMm/c+b0kgU1rUz+8bCymIP"
     "0qxrbHizZkr7/6S2EqKwrq3pd1Z2Nneo3Uzewf4/sYUPNgzU+5ONg8MXOdB4BfmrzT0d/oQUJP3Hh7WtjH6yc3IEY4twbgG+"
     "WiM3mz++WdH/0bFPZtR/DQuDX+xcnBH4Ehq3AG+DvqvVX7eMsP86jmb/BCVFjglJiR0UkhTdz8bBDnIzEzRNoQNmIOYEYiFO"
     "fp4+HVeLv+p2RqD4twFidSBWBWIlIJYBYhEg5gFiViT9IDY/EEuD1HHyc0/nlxT5AmRbA7EBEOsBsSYQqwCxLBALAzEHmhtA"
     "7mKBivMCsSgo/UHTMEg9H9SNLMh+AAAu0A+d"},
    {QStyle::SP_DialogCancelButton, 16, 16,
     "AAAEAHjaY2DAAFZAzMhAHtCUlbJ4IyqseY2RkckAhxoxIFbCJsHExBLu6z7lX3rcif9iIto3gEK8yPLs7PztctJ2j6QkzF8C"
     "nWiGxQgFPe2oF+lxJ/9HBq77z8MtuRQmwcEuON1EP/tjkNfK/5ZGJT+BdoVicwM/n9yhxMh9/5MiD/7X1Yx6zcTEasXJIbTA"
     "wrjoc4j36v/u9pP+C/Ir3wEq5cSmH+hvYz3NqFcJ4fv+Rwdt+8/Pr/DCxqzya7DXiv+25nX/hQXVH+EJGzDg5ZHcGR6wHqw/"
     "zG/9/wCPJf+NdNL+C/GrPgXqNSQQB4ycnCJrvJwm/4sI2PQ/zHfdfy3VsP8CfMrPiNDLxM0lus7JpvV7ZMBmoN71/4OBfnaw"
     "avvPxsbbRyjyuThFlrvYdf4E6Q30Wvbf2brzf6DH8v9+bov/CwmoXQUqYcWll52dr8XSuPhTZOAWoPp5/zVVw76zsvLetjNv"
     "/OPjPP+/uWHZL1YWrjpouHMAMTOSdllFOednUUC9jlYt/2WlbL6xs/GtBoo7Cgtq3fNynPPf3W46MAxU7gLFpKH6kdO4toKM"
     "wwdVJV9g/Gh8ZGXlbgKKWYIwGyvPUmuT+n8uNlP+G2pl/WVmYs/A6n42vmM8XBI3mBhZioBcDyC2BWJVIDYU4ld76GQ14b+R"
     "dv5/Zmb2HBxBYA3FmtA8wgSTANqZJS5i/IKbU/IWkKtDZt6UAWJJIGZBFgQAvLmmMQ=="},
    {QStyle::SP_DialogCloseButton, 16, 16,
     "AAAEAHjaY2CgK2DEJ8nExMQnJCRUjE2OlZXVgYWFZTtQjQ8+M6SkpFYCzShCFmNmZpYE6r0KZP4H6u/Dpx9oj5ySktJDPj6+"
     "MLCDGRnZODg4loP0QvWXE/KkqKhot4KCwhNOTk47IC4FmgHWC3THAyBbk5B+oDoBWVnZC0D8CKj/I0gv0F0XgHYrERvQwsLC"
     "dUA3/JeRkfnPzc19BqhXgli9QPvFgP4/Ii0t/V9eXv4/0B3PgPx0oNtZiNArIiAgsB/kZiD9Uk5O7g3IDBAWFxdfD4wHGTx6"
     "hYDu3gsKLy4urmfAcPcCmpEF9MdvmBlA/zwCiptjSTvCwHA/DKT/A916HxhunkBhkHuZREREpgPd8R+GgWY2o+nlAqab44KC"
     "gs+AcnvZ2NhcgGLaQPcYQ7ER0F2zgHq/gvQD09dk5DQNciMPD08pSB2QDwpnASDmhNoPSkOsQMwOdJMV0I4aoNoYhkECAA/g"
     "SBk="},
};
// clang-format on

class BuiltInIconStyle : public QProxyStyle {
public:
    // Overridden together with standardPixmap because callers may ask for either form; with one
    // missing, those requests would still reach the base style's look-up. For a built-in picture
    // option and widget play no part, so its look does not vary with the widget or its state.
    QIcon standardIcon(StandardPixmap sp, const QStyleOption* option, const QWidget* widget) const override
    {
        const QPixmap pixmap = builtInPixmap(sp);
        return pixmap.isNull() ? QProxyStyle::standardIcon(sp, option, widget) : QIcon(pixmap);
    }
    QPixmap standardPixmap(StandardPixmap sp, const QStyleOption* option, const QWidget* widget) const override
    {
        const QPixmap pixmap = builtInPixmap(sp);
        return pixmap.isNull() ? QProxyStyle::standardPixmap(sp, option, widget) : pixmap;
    }
};

} // namespace

QPixmap builtInPixmap(QStyle::StandardPixmap sp)
{
    for (const Picture& p : kPictures) {
        if (p.sp != sp)
            continue;
        // qCompress puts the unpacked length in four bytes ahead of the stream, and qUncompress
        // relies on them; damaged data gives an empty array. Nothing is cached, so each call
        // decodes again.
        const QByteArray bytes = qUncompress(QByteArray::fromBase64(QByteArray(p.data)));
        // Protects the row copies below, which read exactly this many bytes: 32 * 32 * 4 = 4096
        // for a message box picture. On a mismatch the null pixmap makes the style fall back to
        // its base.
        if (bytes.size() != qsizetype(p.width) * p.height * 4)
            return QPixmap();
        QImage image(p.width, p.height, QImage::Format_ARGB32_Premultiplied);
        // The source rows are packed without gaps, so row 1 of a 16 pixel wide picture starts at
        // byte 1 * 16 * 4 = 64. scanLine gives the target address, which keeps the copy
        // independent of the image's own stride. memcpy reorders nothing: the data must already
        // have the byte order this format uses in memory on the running machine.
        for (int y = 0; y < p.height; ++y)
            std::memcpy(image.scanLine(y), bytes.constData() + qsizetype(y) * p.width * 4, size_t(p.width) * 4);
        return QPixmap::fromImage(image);
    }
    return QPixmap();
}

QStyle* builtInIconStyle()
{
    // The QPointer turns null when the application deletes the style, so a later call makes a new
    // one instead of returning a dangling pointer.
    static QPointer<QStyle> style;
    if (!style) {
        style = new BuiltInIconStyle;
        // QWidget::setStyle takes no ownership, so the style needs this parent. The application
        // object must exist before the first call, or the style is left without an owner.
        style->setParent(qApp);
    }
    return style;
}

} // namespace vx
