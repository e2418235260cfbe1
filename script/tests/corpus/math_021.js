print(1 / Math.round(-0.5), 1 / Math.round(-0.2), 1 / Math.round(-0), 1 / Math.round(0), 1 / Math.round(0.2));
print(Math.round(-0.6), Math.round(-1.5), Math.round(2.5), Math.round(-2.5), Math.round(0.49999999999999994));
print(Math.round(4503599627370497), Math.round(-4503599627370497), Math.round(NaN), Math.round(Infinity), Math.round(-Infinity));
